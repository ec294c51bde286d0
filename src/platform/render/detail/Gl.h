#pragma once
// The GL API of this build's backend: OpenGL 3.3 core through epoxy's loader on the desktop, the
// browser's WebGL 2 (OpenGL ES 3.0) on the web. The renderer keeps to what both offer.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
