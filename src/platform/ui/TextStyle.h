#pragma once
// How a text is lettered: which face (the rounded display face of titles, numbers and buttons, or the plain
// face of small print) and the rim and soft shadow that keep it readable over any background.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

enum class TextFace { Display, Plain };

struct TextEffects {
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Around every letter, in the text's own units (canvas units for a UI text); 0 draws no rim.
    float outlineWidth = 0.0f;
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.45f};
    // Right and down, in the text's own units; the shadow shows when it is moved or softened.
    glm::vec2 shadowOffset{0.0f};
    float shadowSoftness = 0.0f;

    bool outline() const { return outlineWidth > 0 && outlineColor.a > 0; }
    bool shadow() const {
        return shadowColor.a > 0 && (shadowOffset != glm::vec2(0.0f) || shadowSoftness > 0);
    }
    bool any() const { return outline() || shadow(); }
    // The same effects at `factor` times the size (text units into pixels).
    TextEffects Scaled(float factor) const {
        TextEffects e = *this;
        e.outlineWidth *= factor;
        e.shadowOffset *= factor;
        e.shadowSoftness *= factor;
        return e;
    }
    friend bool operator==(const TextEffects&, const TextEffects&) = default;
};
