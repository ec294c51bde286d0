// The painter: every shape measures its distance as drawn, and a cut makes a hole with the rim inside it.

#include "platform/render/IconPainter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace {

// Each case pairs a shape with one point whose distance can be worked out by hand, so a failure
// names the formula that broke. Distances are negative inside the shape, zero on its edge and
// positive outside.
TEST(IconPainter, ShapesMeasureTheirDistanceAsDrawn) {
    struct Case {
        const char* what;
        IconShape shape;
        glm::vec2 point;
        float distance;
    };
    auto shape = [](IconShape::Kind kind, std::vector<float> params) {
        IconShape s;
        s.kind = kind;
        s.params = std::move(params);
        return s;
    };
    // The bar spans x 45 to 55 and y 10 to 30. A quarter turn about (50, 50) takes it to x 70 to
    // 90 and y 45 to 55, so (80, 50) lies 5 inside its nearest long side.
    IconShape turned = shape(IconShape::Kind::Rect, {50, 20, 10, 20, 0});
    turned.rotate = 90;  // clockwise about the middle: the bar now stands right of it, lying flat
    // Four copies stand a quarter turn apart. The one opposite the original spans y 70 to 90,
    // which puts (50, 85) 5 inside it, while the original alone would be far away.
    IconShape teeth = shape(IconShape::Kind::Rect, {50, 20, 10, 20, 0});
    teeth.repeat = 4;
    IconShape star = shape(IconShape::Kind::Polygon, {50, 10, 90, 90, 10, 90});
    // Rounding moves the outline outwards: the base at y 90 reaches y 95, where the case expects
    // zero.
    star.round = 5;
    const Case cases[] = {
        {"circle centre", shape(IconShape::Kind::Circle, {50, 50, 20}), {50, 50}, -20},
        {"circle outside", shape(IconShape::Kind::Circle, {50, 50, 20}), {80, 50}, 10},
        {"ring middle of its band", shape(IconShape::Kind::Ring, {50, 50, 20, 6}), {70, 50}, -3},
        {"ring hole", shape(IconShape::Kind::Ring, {50, 50, 20, 6}), {50, 50}, 17},
        {"ellipse end of long axis", shape(IconShape::Kind::Ellipse, {50, 50, 30, 10}), {80, 50}, 0},
        {"rect side", shape(IconShape::Kind::Rect, {50, 50, 40, 20, 0}), {50, 65}, 5},
        {"rounded rect corner", shape(IconShape::Kind::Rect, {50, 50, 40, 40, 10}), {70, 70}, 14.142f - 10},
        {"line beside it", shape(IconShape::Kind::Line, {10, 50, 90, 50, 10}), {50, 60}, 5},
        {"line past its round end", shape(IconShape::Kind::Line, {10, 50, 90, 50, 10}), {100, 50}, 5},
        {"polygon inside", shape(IconShape::Kind::Polygon, {10, 10, 90, 10, 90, 90, 10, 90}), {50, 30}, -20},
        {"rounded polygon grows", star, {50, 95}, 0},
        {"arc on its curve", shape(IconShape::Kind::Arc, {50, 50, 20, 4, -90, 90}), {50, 30}, -2},
        {"arc's open side", shape(IconShape::Kind::Arc, {50, 50, 20, 4, -90, 90}), {50, 70}, 28.284f - 2},
        {"turned rect", turned, {80, 50}, -5},
        {"repeated teeth", teeth, {50, 85}, -5},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.shape.Distance(c.point), c.distance, 0.05f) << c.what;
}

TEST(IconPainter, CutsMakeHolesWithARimInside) {
    IconArt art;
    IconShape disc;
    disc.kind = IconShape::Kind::Circle;
    disc.params = {50, 50, 40};
    IconShape hole = disc;
    hole.params = {50, 50, 20};
    hole.cut = true;
    art.shapes = {disc, hole};
    const IconPixels p = PaintIcon(art, 100, 100);
    // Rows are packed without padding, four bytes to a pixel with alpha last, so (50, 68) reads
    // byte (68 * 100 + 50) * 4 + 3 = 27403.
    auto alpha = [&](int x, int y) {
        return p.rgba[(static_cast<size_t>(y) * 100 + static_cast<size_t>(x)) * 4 + 3];
    };
    EXPECT_EQ(alpha(50, 50), 0);    // the hole
    EXPECT_EQ(alpha(50, 80), 255);  // the disc
    // About 18 from the centre, so within the cut's radius of 20, yet opaque: the rim takes its
    // width from the hole, not from the disc.
    EXPECT_EQ(alpha(50, 68), 255);  // the rim just inside the hole's edge
}

}  // namespace
