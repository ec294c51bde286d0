#pragma once
// Keeps a full-screen panel's content on the screen and clear of a bar at the top (the top bar): on a
// canvas too short for the content as authored (a wide screen, a phone under the banner) the panel is
// scaled down about its centre and moved down until the content fits between the bar and the bottom edge.
// Its own rectangle grows to match, so its dim still covers the whole canvas. Put it on the panel, whose
// parent covers the canvas; the content is what lies between contentTop and contentBottom, in the
// panel's units around its centre.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class PanelFit : public Component {
public:
    float contentTop = 960;
    float contentBottom = -960;
    // While active, the content keeps below this object's rectangle.
    Ref<GameObject> clearOf;
    // Kept free at either end, in canvas units.
    float margin = 24;

    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }
    void Fit();
};
