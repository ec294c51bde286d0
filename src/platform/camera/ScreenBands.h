#pragma once
// What the platform lays over the edges of the screen (the express banner, a notch, a system bar): bands
// the game is told about, as an OS reports a safe area. Every camera's viewport and every canvas fit the
// screen minus the bands and refit as soon as a band comes or goes, so nothing of the game is drawn under
// one. Whoever puts something over the screen reports its band under a name of its own and clears it when
// it leaves. Kept per engine; main loop only.

#include <glm/vec2.hpp>
#include <string>

// A rectangle of the screen in pixels, origin at the bottom left as the input uses them.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
};

class ScreenBands {
public:
    enum class Edge { Bottom, Top };

    // Sets the band `owner` lays over an edge, `pixels` deep; 0 takes it away.
    static void Set(const std::string& owner, Edge edge, float pixels);
    static void Clear(const std::string& owner) { Set(owner, Edge::Bottom, 0); }

    // How deep the bands together reach in from the bottom and from the top.
    static float Bottom();
    static float Top();

    // What a screen of this size leaves to the game. At least one pixel either way.
    static ScreenRect Fit(glm::vec2 screen);
};
