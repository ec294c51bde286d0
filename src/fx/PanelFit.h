#pragma once
// Keeps a panel's content on the screen and clear of a bar at the top (the top bar): on a canvas too short
// for the content as authored (a wide screen, a phone under the banner) the object is scaled down and moved
// until the content fits between the bar and the lower edge. On a full-screen panel (`covers`) the panel's
// own rectangle grows to match, so its dim still covers the whole canvas; a part of a panel (the shop's
// pages) keeps its rectangle and is fitted between `keepTop` and `keepBottom`, left to what is pinned to
// the panel's edges. The content is what lies between contentTop and contentBottom, in the object's own
// units around its pivot; the parent covers the canvas.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class PanelFit : public Component {
public:
    float contentTop = 960;
    float contentBottom = -960;
    // While active, the content keeps below this object's rectangle (full-screen panels only).
    Ref<GameObject> clearOf;
    // Kept free at either end, in canvas units.
    float margin = 24;
    // A full-screen panel, whose rectangle grows to cover the canvas however it is fitted.
    bool covers = true;
    // For a part: canvas units kept free at the top and the bottom, its authored scale and height.
    float keepTop = 0;
    float keepBottom = 0;
    float scale = 1;
    float homeY = 0;

    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }
    void Fit();
};
