#include "platform/render/detail/GlShaders.h"

namespace render::detail {

// GLSL ES has no default float precision in fragment shaders and none for shadow samplers; high
// precision keeps the shadow comparison and the lighting as on the desktop.
const char* const kShaderHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";

}  // namespace render::detail
