#pragma once
// Paints vector art into pixels at any size. A picture is a list of simple shapes in a 100 × 100 box
// (y down, as drawing programs count): circles, rings, ellipses, rounded rectangles, thick lines, polygons
// and arcs, each with a colour, some cutting holes instead. Every shape is a signed distance, so edges are
// smooth at every size, and the union of the shapes gives each picture the same rim and soft shadow: one
// style for every icon, and for the rounded cards and buttons built from the same shapes.
// Runs on the CPU with no window; callers turn the pixels into textures.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

struct IconShape {
    enum class Kind {
        Circle,   // cx, cy, r
        Ring,     // cx, cy, r, width
        Ellipse,  // cx, cy, rx, ry
        Rect,     // cx, cy, width, height, corner radius
        Line,     // x1, y1, x2, y2, width (round ends)
        Polygon,  // x1, y1, x2, y2, … (three points or more)
        Arc,      // cx, cy, r, width, from, to: degrees clockwise from straight up, round ends
    };
    Kind kind = Kind::Circle;
    std::vector<float> params;
    glm::vec4 colour{1.0f};
    // Rounds a polygon's corners (and grows it) by this much.
    float round = 0;
    // The shape is turned by `rotate` degrees (clockwise) about `about`; `repeat` copies are spread evenly
    // round the full turn (a gear's teeth).
    float rotate = 0;
    glm::vec2 about{50.0f};
    int repeat = 1;
    // Cuts through the shapes painted before it instead of painting.
    bool cut = false;

    // The distance from a point to the shape's edge in box units, negative inside.
    float Distance(glm::vec2 p) const;
};

struct IconStyle {
    glm::vec4 rim{0.24f, 0.16f, 0.29f, 1};
    float rimWidth = 4.0f;  // box units, drawn outside the shapes
    glm::vec4 shadow{0.1f, 0.05f, 0.15f, 0.3f};
    glm::vec2 shadowOffset{0.0f, 3.5f};
    float shadowSoftness = 4.0f;
    // The top of the picture is lit a little more than its bottom, for volume.
    float shading = 0.14f;
};

struct IconArt {
    std::vector<IconShape> shapes;
    // The box the shapes are drawn in; a non-square picture (a wide button) stretches neither shapes nor
    // rim: its box is `extent` units and its pixels keep the same units per pixel both ways.
    glm::vec2 extent{100.0f, 100.0f};
};

struct IconPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, straight alpha
    bool empty() const { return width == 0 || height == 0; }
};

// `art` drawn into `width` × `height` pixels (the box fills them); sizes below 1 give an empty picture.
IconPixels PaintIcon(const IconArt& art, int width, int height, const IconStyle& style = {});
