#pragma once
// Shader sources and program building for the GL backend. The sources are GLSL 3.30 core written so
// that only the version line changes for GLSL ES 3.00.

#include "platform/render/detail/Gl.h"

#include <string>

namespace render::detail {

// The version line (and, for GLSL ES, the default precisions) put before every source; each backend
// has its own (GlShaderHeader.cpp, GlShaderHeader_web.cpp).
extern const char* const kShaderHeader;

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kBackgroundVertex;
extern const char* const kBackgroundFragment;
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// Zero with `error` set when a stage does not compile or the program does not link.
GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error);

// Attribute slots shared by the mesh layouts and the shaders.
enum Attribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kColor = 2,
    kUv = 3,
    kModel0 = 4,   // four columns: 4..7
    kNormal0 = 8,  // three columns: 8..10
};

}  // namespace render::detail
