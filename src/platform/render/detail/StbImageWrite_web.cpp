// The desktop links the PNG writer from Debian's stb library; the web build compiles it from the same
// header, as that library has no WebAssembly build.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
