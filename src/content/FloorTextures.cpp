/*
 * Paints a floor image pixel by pixel from a recipe and wraps the bytes in a repeating texture.
 * MakeFloorTexture allocates a Canvas and picks a painter by pattern; the painter gives
 * Canvas::Each a function that turns a pixel's position into a colour. Variation comes from Hash,
 * used directly for single pixels, boards and tiles, or through the layered noise of Fbm for soft
 * shapes. Nothing is kept between calls and the seed decides the variation, so a recipe gives the
 * same image each time. Painters use whole numbers of cells or cycles across the image, which lets
 * opposite edges meet.
 */
#include "content/FloorTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "content/ThemeCatalogue.h"
#include "platform/render/Texture.h"

namespace content {
namespace {

// Mixes a position and a seed into 32 scrambled bits. The unsigned products are meant to wrap
// around, and the shifts carry high bits down so that neighbouring positions give unrelated
// values.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

float Unit(uint32_t h) {
    // Keeps the top 24 bits, as many as a float holds exactly. The largest input gives 16777215 /
    // 16777216, so the result stays below 1.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float Smooth(float t) {
    // The slope is zero at 0 and 1, so the noise shows no creases along its lattice lines. An
    // input of 0.25 gives about 0.156, and 0.5 stays 0.5.
    return t * t * (3.0f - 2.0f * t);
}

// Value noise on a lattice of `period` × `period` cells over the unit square, repeating with it.
class PeriodicNoise {
public:
    // A period below 1 is raised to 1, which leaves a single value and makes the noise constant.
    PeriodicNoise(int period, uint32_t seed) : period_(std::max(1, period)) {
        values_.resize(static_cast<size_t>(period_ * period_));
        for (int y = 0; y < period_; ++y)
            for (int x = 0; x < period_; ++x)
                values_[static_cast<size_t>(y * period_ + x)] =
                    Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed));
    }

    // u, v in [0, 1).
    float Sample(float u, float v) const {
        const float x = u * static_cast<float>(period_), y = v * static_cast<float>(period_);
        // The clamp covers a u just under 1 whose product rounds up to the period itself, which
        // would index past the row.
        const int x0 = std::min(static_cast<int>(x), period_ - 1),
                  y0 = std::min(static_cast<int>(y), period_ - 1);
        // The last cell blends toward the first, which makes the noise periodic. With period 4 and
        // u = 0.9, x is 3.6, so columns 3 and 0 are mixed with weight Smooth(0.6) = 0.648.
        const int x1 = x0 + 1 == period_ ? 0 : x0 + 1, y1 = y0 + 1 == period_ ? 0 : y0 + 1;
        const float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
        const float a = At(x0, y0), b = At(x1, y0), c = At(x0, y1), d = At(x1, y1);
        return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
    }

private:
    float At(int x, int y) const { return values_[static_cast<size_t>(y * period_ + x)]; }
    int period_;
    std::vector<float> values_;
};

// A few octaves of periodic noise, the finest at `period` × 2^(octaves - 1); about 0 ... 1.
class Fbm {
public:
    // Doubling a whole period keeps each layer seamless: period 4 with three octaves gives 4, 8
    // and 16 cells. The seed step stops the layers from sharing values.
    Fbm(int period, int octaves, uint32_t seed) {
        for (int i = 0; i < octaves; ++i)
            layers_.emplace_back(period << i, seed + static_cast<uint32_t>(i) * 101u);
    }
    float Sample(float u, float v) const {
        // Weights halve from layer to layer, and dividing by their sum keeps the result in the
        // range of one layer. Three octaves weigh 0.5, 0.25 and 0.125, a total of 0.875. At least
        // one octave is needed, or this divides zero by zero.
        float sum = 0, amplitude = 0.5f, total = 0;
        for (const PeriodicNoise& layer : layers_) {
            sum += layer.Sample(u, v) * amplitude;
            total += amplitude;
            amplitude *= 0.5f;
        }
        return sum / total;
    }

private:
    std::vector<PeriodicNoise> layers_;
};

// A square image of four bytes per pixel, stored row by row. The buffer must already hold size ×
// size × 4 bytes, because Put does not grow it.
struct Canvas {
    int size;
    std::vector<uint8_t> rgba;

    void Put(int x, int y, glm::vec4 c) {
        // Clamping comes first because shading can push a channel above 1. Adding 0.5 makes the
        // cast round: 0.5 becomes 128, and 1 becomes 255.
        c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f)) * 255.0f + 0.5f;
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
        for (int k = 0; k < 4; ++k) rgba[i + static_cast<size_t>(k)] = static_cast<uint8_t>(c[k]);
    }
    // Calls f(u, v, x, y) for every pixel, u and v at the pixel's centre in [0, 1).
    template <class F>
    void Each(F f) {
        const float inv = 1.0f / static_cast<float>(size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                Put(x, y,
                    f((static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv, x, y));
    }
};

glm::vec4 Shade(glm::vec4 colour, float factor) {
    // Alpha is left alone, so darkening a colour does not make it transparent.
    return {glm::vec3(colour) * factor, colour.a};
}

// Pixel-sized grain in ±amount, the same wherever the image repeats.
float Grain(int x, int y, uint32_t seed, float amount) {
    return 1.0f + (Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed ^ 0x9e37u)) - 0.5f) *
                      2.0f * amount;
}

float Fract(float v) {
    // Floor rounds down for negative input too, so -0.25 gives 0.75.
    return v - std::floor(v);
}

void Plain(Canvas& c, const FloorRecipe& r) {
    const Fbm cloud(r.count, 3, r.seed);
    c.Each([&](float u, float v, int x, int y) {
        // Narrows the noise to 0.35 ... 0.65, so neither colour appears pure and the floor stays
        // calm.
        const float m = (cloud.Sample(u, v) - 0.5f) * 0.3f + 0.5f;
        return Shade(glm::mix(r.base, r.accent, m), Grain(x, y, r.seed, 0.004f));
    });
}

// Planks run along u, `count` rows of them, one board per row across the image; each row has its joint
// somewhere else.
void Planks(Canvas& c, const FloorRecipe& r) {
    const Fbm wobble(4, 3, r.seed);
    const float rows = static_cast<float>(r.count);
    constexpr float kGap = 0.05f;
    c.Each([&](float u, float v, int x, int y) {
        const auto row = static_cast<uint32_t>(v * rows);
        const float across = Fract(v * rows);
        // The joint sits where the shifted coordinate wraps to 0. Each row has its own shift, and
        // wrapping it lets the board run on across the image's edge.
        const float along = Fract(u + Unit(Hash(row, 0, r.seed)));
        const float alongPixels = along * static_cast<float>(c.size);
        // The gap between rows is 5% of a row, while the joint is measured in pixels so it stays
        // thin at any image size.
        const bool gap = across < kGap || alongPixels < 1.5f;
        if (gap) return Shade(r.accent, 0.7f);
        // The second hash argument is 1 here and 0 for the joint, so a board's tone does not
        // depend on where its joint lies.
        const float tone = 0.9f + 0.2f * Unit(Hash(row, 1, r.seed));
        // Grain lines along the plank, bent by the noise; whole cycles per image keep it seamless.
        const float grain =
            0.5f + 0.5f * std::sin(glm::two_pi<float>() * (v * rows * 5.0f + 1.6f * wobble.Sample(u, v)));
        const glm::vec4 wood = glm::mix(r.base, r.accent, 0.35f * grain * grain);
        // Edges of each plank a little darker, so the rows read as boards.
        const float edge = 1.0f - 0.12f * std::pow(std::abs(across - 0.5f) * 2.0f, 6.0f);
        return Shade(wood, tone * edge * Grain(x, y, r.seed, 0.02f));
    });
}

void Tiles(Canvas& c, const FloorRecipe& r) {
    const Fbm cloud(4, 3, r.seed);
    const float n = static_cast<float>(r.count);
    constexpr float kGrout = 0.06f;
    c.Each([&](float u, float v, int x, int y) {
        const float fu = Fract(u * n), fv = Fract(v * n);
        // Grout is drawn on the low edges of a tile; the next tile's grout closes the other sides,
        // also across the image's border.
        if (fu < kGrout || fv < kGrout) return Shade(r.accent, Grain(x, y, r.seed, 0.03f));
        const auto tu = static_cast<uint32_t>(u * n), tv = static_cast<uint32_t>(v * n);
        const float tone = 0.94f + 0.1f * Unit(Hash(tu, tv, r.seed));
        return Shade(r.base, tone * (0.96f + 0.08f * cloud.Sample(u, v)));
    });
}

void Checker(Canvas& c, const FloorRecipe& r) {
    const float n = static_cast<float>(r.count);
    c.Each([&](float u, float v, int x, int y) {
        // The count has to be even for the edges to match. With 5 squares, numbers 4 and 0 meet at
        // the border in the same colour.
        const int square = (static_cast<int>(u * n) + static_cast<int>(v * n)) % 2;
        return Shade(square ? r.accent : r.base, Grain(x, y, r.seed, 0.015f));
    });
}

void Grass(Canvas& c, const FloorRecipe& r) {
    const Fbm patches(r.count, 4, r.seed);
    // One noise cell spans about four pixels, fine enough to read as blades beside the broad
    // patches.
    const Fbm blades(c.size / 4, 1, r.seed + 7);
    c.Each([&](float u, float v, int x, int y) {
        // Noise below 0.3 gives the pure base colour and above 0.7 the pure accent, so patches
        // have clear middles and soft borders.
        const float m = glm::smoothstep(0.3f, 0.7f, patches.Sample(u, v));
        const float blade = 0.85f + 0.3f * blades.Sample(u, v);
        return Shade(glm::mix(r.base, r.accent, m), blade * Grain(x, y, r.seed, 0.06f));
    });
}

void Sand(Canvas& c, const FloorRecipe& r) {
    const Fbm wobble(3, 3, r.seed);
    const float n = static_cast<float>(r.count);
    c.Each([&](float u, float v, int x, int y) {
        const float ripple =
            0.5f + 0.5f * std::sin(glm::two_pi<float>() * (n * v + 0.9f * wobble.Sample(u, v)));
        // Cubing narrows the crests: a ripple of 0.5 mixes in under 6% of the accent, a full crest
        // 45%.
        return Shade(glm::mix(r.base, r.accent, 0.45f * ripple * ripple * ripple),
                     Grain(x, y, r.seed, 0.05f));
    });
}

void Marble(Canvas& c, const FloorRecipe& r) {
    const Fbm turbulence(3, 4, r.seed);
    const Fbm cloud(2, 3, r.seed + 3);
    const float n = static_cast<float>(r.count);
    c.Each([&](float u, float v, int x, int y) {
        // |sin| repeats every half turn, so veins crossing the image diagonally still meet their ends.
        const float s = std::abs(std::sin(glm::pi<float>() * (n * (u + v) + 2.5f * turbulence.Sample(u, v))));
        const float t = 1.0f - s, t2 = t * t, t4 = t2 * t2;
        // The tenth power leaves thin veins where the sine is near zero: t = 0.9 gives about 0.35,
        // t = 0.5 about 0.001.
        const float vein = t4 * t4 * t2;
        const glm::vec4 stone = Shade(r.base, 0.95f + 0.08f * cloud.Sample(u, v));
        return Shade(glm::mix(stone, r.accent, vein), Grain(x, y, r.seed, 0.008f));
    });
}

}  // namespace

std::shared_ptr<Texture> MakeFloorTexture(const FloorRecipe& recipe) {
    // The buffer starts at zero, so a pattern matching no case would leave the image transparent
    // black.
    Canvas canvas{recipe.size, std::vector<uint8_t>(static_cast<size_t>(recipe.size * recipe.size) * 4)};
    switch (recipe.pattern) {
        case FloorPattern::Plain:
            Plain(canvas, recipe);
            break;
        case FloorPattern::Planks:
            Planks(canvas, recipe);
            break;
        case FloorPattern::Tiles:
            Tiles(canvas, recipe);
            break;
        case FloorPattern::Checker:
            Checker(canvas, recipe);
            break;
        case FloorPattern::Grass:
            Grass(canvas, recipe);
            break;
        case FloorPattern::Sand:
            Sand(canvas, recipe);
            break;
        case FloorPattern::Marble:
            Marble(canvas, recipe);
            break;
    }
    // The pixels are moved out, so the canvas must not be painted on after this.
    auto texture = std::make_shared<Texture>(recipe.size, recipe.size, std::move(canvas.rgba));
    texture->repeat = true;
    return texture;
}

}  // namespace content
