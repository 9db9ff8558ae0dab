// The palette editor's program-wide state: one instance for the whole run, so that a pending
// mark and the hidden cursor carry over from one editor run to the next, and the descriptions
// and user shift from menu choice 1 into the editor.
#include "palette/palette_editor.h"

namespace tessera {

EditorState Editor;
ColourSettings Colours;

void ColourSettings::reset() {
  *this = ColourSettings{};
  ColourDescriptions.assign(256, std::string());
}

} // namespace tessera
