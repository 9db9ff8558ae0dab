// The palette editor's program-wide state: one instance for the whole run, so that a pending
// mark, the hidden cursor and the strip offset carry over from one editor run to the next.
#include "palette/palette_editor.h"

namespace tessera {

EditorState Editor;

} // namespace tessera
