/*
 * Keeps the list of bands as a facility of the current engine and works out the screen area they
 * leave free. Set edits the list and then has each camera found in the world refit, which leads
 * back through Camera::SetScreenSize into Fit and so to the new depths. Without an engine there
 * are no bands, and Fit returns the full screen.
 */
#include "platform/camera/ScreenBands.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/loop/Engine.h"

namespace {
// Only the address matters: it identifies this facility in the engine, so the value is not read.
const int kFacilityKey = 0;

struct Band {
    std::string owner;
    ScreenBands::Edge edge;
    float pixels;
};

struct Bands : Engine::Facility {
    std::vector<Band> all;
};

Bands* Existing() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? static_cast<Bands*>(engine->facility(&kFacilityKey)) : nullptr;
}

// Bands on one edge overlap instead of stacking: depths of 100 and 60 reach in 100, not 160.
float Reach(ScreenBands::Edge edge) {
    float deepest = 0;
    if (const Bands* bands = Existing())
        for (const Band& b : bands->all)
            if (b.edge == edge) deepest = std::max(deepest, b.pixels);
    return deepest;
}
}  // namespace

void ScreenBands::Set(const std::string& owner, Edge edge, float pixels) {
    Bands* bands = Existing();
    if (!bands) {
        Engine* engine = Engine::CurrentOrNull();
        // Clearing a band that was never set should not create the list.
        if (!engine || pixels <= 0) return;
        auto made = std::make_unique<Bands>();
        bands = made.get();
        engine->SetFacility(&kFacilityKey, std::move(made));
    }
    const auto same = [&](const Band& b) { return b.owner == owner; };
    const auto was = std::find_if(bands->all.begin(), bands->all.end(), same);
    // An unchanged band returns here, so an owner may report it repeatedly without refitting the
    // cameras.
    if (was != bands->all.end() && was->edge == edge && was->pixels == pixels) return;
    if (was == bands->all.end() && pixels <= 0) return;
    // An owner holds at most one band, whichever edge it is on; setting the other edge moves it,
    // and Clear can name either.
    std::erase_if(bands->all, same);
    if (pixels > 0) bands->all.push_back({owner, edge, pixels});
    // The cameras refit at once; canvases read the bands whenever they lay themselves out.
    for (Camera* c : Engine::Current().world().FindObjectsOfType<Camera>(true))
        c->SetScreenSize(c->screenSize.x, c->screenSize.y);
}

float ScreenBands::Bottom() {
    return Reach(Edge::Bottom);
}

float ScreenBands::Top() {
    return Reach(Edge::Top);
}

ScreenRect ScreenBands::Fit(glm::vec2 screen) {
    // A band never takes the whole screen: the game keeps at least a pixel row to lay itself out in.
    const float bottom = std::clamp(Bottom(), 0.0f, std::max(0.0f, screen.y - 1));
    // The bottom band is served first and the top gets what remains: on a screen 100 high, bands
    // of 80 and 50 become 80 and 19, leaving one row.
    const float top = std::clamp(Top(), 0.0f, std::max(0.0f, screen.y - 1 - bottom));
    ScreenRect r;
    r.min = {0.0f, bottom};
    r.size = {std::max(1.0f, screen.x), std::max(1.0f, screen.y - bottom - top)};
    return r;
}
