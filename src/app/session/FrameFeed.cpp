#include "app/session/FrameFeed.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/ui/Canvas.h"

void FrameFeed::ApplyScreen(Engine& engine, glm::ivec2 screen) {
    const int w = std::max(1, screen.x), h = std::max(1, screen.y);
    for (Camera* c : engine.world().FindObjectsOfType<Camera>(true)) c->SetScreenSize(w, h);
    // A canvas without a camera lays itself out on the screen the renderer last drew; a replay without
    // a renderer (or with another window) gives it the recorded one.
    for (Canvas* c : Canvas::Roots()) c->SetScreenSize(w, h);
    Input::SetScreenSize(w, h);
}
