#pragma once
// Text drawn in the 3D scene (the counters on the boxes), in its object's xy plane, seen from -z.
// The string may hold the <size=80%> and <br> tags.

#include <glm/vec4.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/TextAnchor.h"

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
public:
    std::string text;
    glm::vec4 color{1.0f};
    int fontSize = 64;           // pixels of the rasterised glyphs
    float characterSize = 0.1f;  // world units per 10 pixels of glyph
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;

    bool WantsUpdate() const override { return false; }
};
