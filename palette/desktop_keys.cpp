// The editor's keys from today's desktop editors, which the DOS key table leaves free: Ctrl+Z
// undo, Ctrl+Y redo (the window gives Ctrl+Shift+Z as Ctrl+Y), Ctrl+C copy and Ctrl+V paste.
// They arrive as the control characters of their letters.
#include "common/picker.h"
#include "palette/private/edit_history.h"
#include "palette/private/editor_internal.h"

namespace tessera {

bool desktop_command(EditorSession &session, EditHistory &history, int16_t key) {
  switch (key) {
  case KEY_CTRL_Z:
    raise_failure(undo_edit(history, session));
    return true;
  case KEY_CTRL_Y:
    raise_failure(redo_edit(history, session));
    return true;
  case KEY_CTRL_C:
    copy_to_clipboard(session);
    return true;
  case KEY_CTRL_V:
    paste_from_clipboard(session);
    return true;
  default:
    return false;
  }
}

} // namespace tessera
