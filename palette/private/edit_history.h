// The editor's keys from desktop editors: undo and redo (the working palette and the
// descriptions after every change, one step each, kept for as long as the editor is open), and
// a colour copied to and pasted from the clipboard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"
#include "common/shared_state.h"

namespace tessera {

struct EditorSession;

// What an undo step brings back.
struct EditorSnapshot {
  Palette6 Palette;
  std::vector<std::string> Descriptions;
  friend bool operator==(const EditorSnapshot &, const EditorSnapshot &) = default;
};
// WorkPalette and the descriptions as they are now.
EditorSnapshot editor_snapshot();

// The steps from the editor's start: the first is the state it started with, and `at` the one
// shown now. Steps after it are the ones undone, which a new change drops.
class EditHistory {
public:
  explicit EditHistory(EditorSnapshot start) : Steps{std::move(start)} {}
  // After a command: a state other than the current step's becomes the next step.
  void record(EditorSnapshot now);
  bool can_undo() const { return At > 0; }
  bool can_redo() const { return At + 1 < Steps.size(); }
  // The step before or after the current one, which becomes current.
  const EditorSnapshot &undo() { return Steps[--At]; }
  const EditorSnapshot &redo() { return Steps[++At]; }
  const EditorSnapshot &current() const { return Steps[At]; }

private:
  std::vector<EditorSnapshot> Steps;
  std::size_t At = 0;
};

// Ctrl+Z and Ctrl+Y: the state one step back or forward on the screen, in the DAC and in the
// description file (rewritten when the descriptions differ). With no step that way, a beep. A
// description file that cannot be written leaves everything as it was.
Outcome undo_edit(EditHistory &history, const EditorSession &session);
Outcome redo_edit(EditHistory &history, const EditorSession &session);

// Ctrl+C: the colour under the cursor onto the clipboard as "#RRGGBB" in 8-bit levels, and
// after a tab its description when it has one (in UTF-8).
void copy_to_clipboard(const EditorSession &session);
// Ctrl+V: a colour from the clipboard into the entry under the cursor; a beep, and nothing
// changed, for a text that is none.
void paste_from_clipboard(EditorSession &session);

// The colour a clipboard text holds as 8-bit levels: "#RRGGBB" (either case) or "R G B" (three
// decimals 0..255 between blanks), alone or followed by a tab and anything (a name); blanks and
// line ends around it are allowed. Nothing for any other text.
std::optional<std::array<uint8_t, 3>> colour_from_text(std::string_view text);

// The keys of undo, redo, copy and paste; false for any other key.
bool desktop_command(EditorSession &session, EditHistory &history, int16_t key);

} // namespace tessera
