/*
 * Draws a frame's UI list in an order that Init and Draw share. Init builds the program, looks up
 * its uniforms and records the vertex layout once in vao_, and Draw then needs only to bind that
 * and refill vbo_. A non-zero program_ stands for the whole set of GL objects, so Init must
 * succeed before Draw, and the destructor goes by it.
 */
#include "platform/render/detail/GlUiPass.h"

#include <cstddef>

#include "platform/render/FrameList.h"
#include "platform/render/detail/GlResources.h"
#include "platform/render/detail/GlShaders.h"

namespace render::detail {

bool GlUiPass::Init(std::string& error) {
    program_ = BuildProgram(kUiVertex, kUiFragment, error);
    if (!program_) return false;
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    texLoc_ = glGetUniformLocation(program_, "uTex");
    premultipliedLoc_ = glGetUniformLocation(program_, "uPremultiplied");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // glVertexAttribPointer records whichever buffer is bound at the time, so vbo_ has to be bound
    // before the three layout calls.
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

GlUiPass::~GlUiPass() {
    if (!program_) return;  // never set up: nothing was made
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

int GlUiPass::Draw(const UiList& ui, GlResources& resources) {
    if (!ui.active) return 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Source colours already carry their alpha: 0.25 at alpha 0.5 over 1.0 gives 0.25 + 1.0 * 0.5
    // = 0.75.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(screenLoc_, ui.screen.x, ui.screen.y);
    glUniform1i(texLoc_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    if (!ui.vertices.empty()) {
        // A vertex array does not remember the GL_ARRAY_BUFFER binding, so the upload binds it
        // again.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UiVertex)),
                     ui.vertices.data(), GL_STREAM_DRAW);
    }
    // Commands run in list order, so later ones lie over earlier ones; each takes its own range of
    // the shared vertices.
    for (const UiDrawCmd& cmd : ui.commands) {
        glBindTexture(GL_TEXTURE_2D, resources.TextureFor(cmd.texture));
        glUniform1f(premultipliedLoc_, cmd.premultiplied ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(cmd.firstVertex),
                     static_cast<GLsizei>(cmd.vertexCount));
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return static_cast<int>(ui.commands.size());
}

}  // namespace render::detail
