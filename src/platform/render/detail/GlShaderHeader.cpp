/*
 * Supplies the desktop version line that must come first in every shader.
 */
#include "platform/render/detail/GlShaders.h"

namespace render::detail {

const char* const kShaderHeader = "#version 330 core\n";

}  // namespace render::detail
