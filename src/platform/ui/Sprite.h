#pragma once
// A picture for UI images: a named region of a texture. Images share sprites through the handle; the
// renderer uploads the pixels and fills `texture` in window mode, headless it stays 0.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

struct Sprite {
    std::string name;
    glm::vec2 size{0.0f};                  // pixels
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1 within the texture
    unsigned texture = 0;

    static std::shared_ptr<Sprite> Create(std::string name, glm::vec2 size = {0, 0}) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        s->size = size;
        return s;
    }
};

using SpriteHandle = std::shared_ptr<Sprite>;
