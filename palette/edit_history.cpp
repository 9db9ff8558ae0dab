// Undo and redo in the palette editor. Every command is followed by a look at the working
// palette and the descriptions: when they differ from the current step, they are the next one.
// So every kind of change is a step of the same kind, whichever command made it.
#include "palette/private/edit_history.h"

#include "common/memory_image.h"
#include "common/shared_state.h"
#include "palette/private/editor_internal.h"
#include "platform/keyboard.h"

namespace tessera {

namespace {

// Puts `target` in place; the description file first, as the one thing that can fail.
Outcome bring_back(const EditorSnapshot &target, const EditorSession &session) {
  if (target.Descriptions != Colours.ColourDescriptions) {
    std::vector<std::string> shown = std::move(Colours.ColourDescriptions);
    Colours.ColourDescriptions = target.Descriptions;
    Outcome saved = save_descriptions(session.DescriptionPath);
    if (saved.Kind == OutcomeKind::Failed) {
      Colours.ColourDescriptions = std::move(shown);
      return saved;
    }
  }
  if (target.Palette != Shared.WorkPalette) {
    Shared.WorkPalette = target.Palette;
    apply_work_palette();
  }
  return {};
}

} // namespace

EditorSnapshot editor_snapshot() {
  return {Shared.WorkPalette, Colours.ColourDescriptions};
}

void EditHistory::record(EditorSnapshot now) {
  if (now == Steps[At])
    return;
  Steps.resize(At + 1); // the steps undone are gone
  Steps.push_back(std::move(now));
  ++At;
}

Outcome undo_edit(EditHistory &history, const EditorSession &session) {
  if (!history.can_undo()) {
    dos::beep();
    return {};
  }
  Outcome outcome = bring_back(history.undo(), session);
  if (outcome.Kind == OutcomeKind::Failed)
    history.redo(); // not taken
  return outcome;
}

Outcome redo_edit(EditHistory &history, const EditorSession &session) {
  if (!history.can_redo()) {
    dos::beep();
    return {};
  }
  Outcome outcome = bring_back(history.redo(), session);
  if (outcome.Kind == OutcomeKind::Failed)
    history.undo();
  return outcome;
}

} // namespace tessera
