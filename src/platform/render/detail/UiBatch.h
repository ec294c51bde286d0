#pragma once
// Collects screen-space triangles of the UI and draws them in as few calls as the textures allow.

#include "platform/render/detail/Gl.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace render::detail {

class UiBatch {
public:
    bool Init(std::string& error);
    ~UiBatch();

    // Starts a frame on a screen of this many pixels (origin at the bottom left).
    void Begin(glm::vec2 screen);
    // A triangle with a texture; premultiplied says how the texture's colours are stored.
    void Add(GLuint texture, bool premultiplied, const glm::vec2 pos[3], const glm::vec2 uv[3],
             glm::vec4 color);
    // Draws what was added; returns the number of draw calls made.
    int End();

private:
    struct UiVertex {
        glm::vec2 pos;
        glm::vec2 uv;
        glm::vec4 color;
    };
    int Flush();

    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint screenLoc_ = -1, texLoc_ = -1, premultipliedLoc_ = -1;
    glm::vec2 screen_{1.0f};
    GLuint texture_ = 0;
    bool premultiplied_ = false;
    std::vector<UiVertex> vertices_;
    int calls_ = 0;
};

}  // namespace render::detail
