#pragma once
// Draws a frame's UI list over what the target holds: one upload of its vertices, one draw call per
// command, everything blended as premultiplied colour.

#include <string>

#include "platform/render/detail/Gl.h"

struct UiList;

namespace render::detail {

class GlResources;

class GlUiPass {
public:
    GlUiPass() = default;
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    bool Init(std::string& error);
    // Returns the number of draw calls made.
    int Draw(const UiList& ui, GlResources& resources);

private:
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint screenLoc_ = -1, texLoc_ = -1, premultipliedLoc_ = -1;
};

}  // namespace render::detail
