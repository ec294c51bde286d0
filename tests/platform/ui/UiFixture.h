/*
 * Builds the canvas that UI tests lay their elements out on. MakeCanvas has to run first, because
 * elements given no parent are hung under the canvas it stores. AddImage builds on Rect, which
 * places a bare rectangle by anchor, offset and size.
 */
#pragma once
// A canvas on a screen of a given size with helpers to add elements; no camera unless a test adds one.

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"

class UiTest : public EngineTest {
protected:
    void MakeCanvas(int width, int height, float match = 0.0f) {
        GameObject* go = world().CreateGameObject<RectTransform>("Canvas");
        canvas = go->AddComponent<Canvas>();
        scaler = go->AddComponent<CanvasScaler>();
        scaler->matchWidthOrHeight = match;
        // Screen size and match value are both set before the layout runs, so the first layout
        // already uses them.
        canvas->SetScreenSize(width, height);
        canvas->UpdateLayout();
    }

    RectTransform* Rect(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos,
                        glm::vec2 size) {
        GameObject* go = world().CreateGameObject<RectTransform>(name, parent ? parent : canvas->transform);
        auto* rt = static_cast<RectTransform*>(go->transform);
        // Both anchors are the same point, so the rectangle does not stretch with its parent and
        // the size delta is its actual size.
        rt->SetAnchors(anchor, anchor);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return rt;
    }

    Image* AddImage(const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                    Transform* parent = nullptr) {
        return Rect(name, parent, anchor, pos, size)->gameObject->AddComponent<Image>();
    }

    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
};

inline void ExpectNear(glm::vec2 actual, glm::vec2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}
