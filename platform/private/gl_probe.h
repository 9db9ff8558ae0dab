// Whether the display's OpenGL is drawn by the graphics card, learnt in a short child process so
// that the program itself never loads the OpenGL libraries only to find out.
#pragma once

namespace dos {

enum class GlKind {
  Hardware, // a graphics card draws
  Software, // the processor draws (Mesa's llvmpipe, softpipe, swrast), or no OpenGL at all
  Unknown,  // the probe could not run or did not answer in time
};

// Forks a child that opens a hidden OpenGL window on the display, reads the renderer's name and
// exits. Call before SDL starts and before the process has other threads.
GlKind probe_opengl();

} // namespace dos
