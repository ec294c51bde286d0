/*
 * Gathers UI triangles on the CPU and draws each unbroken stretch that shares a texture and a
 * colour storage mode with one call. Begin sets the GL state, Add appends and flushes when the
 * texture or mode changes, and End flushes the remainder and returns the count. Init must have
 * succeeded first. Triangles are never reordered, so later ones cover earlier ones.
 */
#include "platform/render/detail/UiBatch.h"

#include <chrono>
#include <cstddef>

#include "platform/render/detail/GlShaders.h"

namespace render::detail {

namespace {
// Maps pixels to clip space: on a 1080 by 1920 screen, (0, 0) becomes (-1, -1) and (540, 960)
// becomes (0, 0). The version line is missing here because a header goes before every source.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Everything leaves premultiplied, so one blend mode serves both kinds of texture.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uPremultiplied;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uPremultiplied < 0.5) t.rgb *= t.a;
    fragColor = t * vec4(vColor.rgb * vColor.a, vColor.a);
}
)";
}  // namespace

bool UiBatch::Init(std::string& error) {
    program_ = BuildProgram(kUiVertex, kUiFragment, error);
    if (!program_) return false;
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    texLoc_ = glGetUniformLocation(program_, "uTex");
    premultipliedLoc_ = glGetUniformLocation(program_, "uPremultiplied");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // The attribute pointers below refer to the buffer bound now, so this bind must come before
    // them.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    return true;
}

UiBatch::~UiBatch() {
    if (!program_) return;  // never set up: no context to free anything in
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void UiBatch::Begin(glm::vec2 screen) {
    const auto start = std::chrono::steady_clock::now();
    screen_ = screen;
    vertices_.clear();
    calls_ = 0;
    // Zero means no texture chosen yet.
    texture_ = 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(screenLoc_, screen.x, screen.y);
    glUniform1i(texLoc_, 0);
    glActiveTexture(GL_TEXTURE0);
    glUs_ = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void UiBatch::Add(GLuint texture, bool premultiplied, const glm::vec2 pos[3], const glm::vec2 uv[3],
                  glm::vec4 color) {
    // The flush must precede the two assignments, as Flush draws the waiting triangles with the
    // old values. Textures A, A, B, A therefore take three calls, not two.
    if (texture != texture_ || premultiplied != premultiplied_) {
        Flush();
        texture_ = texture;
        premultiplied_ = premultiplied;
    }
    for (int i = 0; i < 3; ++i) vertices_.push_back({pos[i], uv[i], color});
}

int UiBatch::Flush() {
    // The first Add of a frame usually lands here with nothing waiting, and it must not count as a
    // call.
    if (vertices_.empty()) return 0;
    const auto start = std::chrono::steady_clock::now();
    // Program, vertex array and buffer are bound again for each flush, so a batch does not rely on
    // bindings left since Begin. The screen size stays with the program.
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Gives the buffer a new store of exactly this batch's size, so every draw starts at vertex 0.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(UiVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUniform1f(premultipliedLoc_, premultiplied_ ? 1.0f : 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
    ++calls_;
    glUs_ += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return 1;
}

int UiBatch::End() {
    // Without this the last texture's triangles would never be drawn, since Add flushes only on a
    // change.
    Flush();
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls_;
}

}  // namespace render::detail
