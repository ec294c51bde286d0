/*
 * Shrinks an RGBA image to the next mip level by separable bilinear sampling. HalfLevel() has
 * Taps() work out the blend once per output column and once per output row, then mixes four source
 * texels into each output texel, channel by channel. Both w and h must be at least 1, and rgba
 * must hold w × h × 4 bytes.
 */
#include "platform/render/detail/MipLevels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace render::detail {

namespace {

// Where each texel of a level `small` wide samples the level `big` wide: the two texels it blends and
// the second one's weight.
struct Tap {
    int first, second;
    float weight;
};

std::vector<Tap> Taps(int big, int small) {
    std::vector<Tap> taps(static_cast<size_t>(small));
    for (int i = 0; i < small; ++i) {
        // Texel centres lie at half positions, hence both 0.5s: 5 texels to 2 sample at 0.75
        // (texels 0 and 1, weight 0.75) and at 3.25 (texels 3 and 4, weight 0.25).
        const double at = (i + 0.5) * big / small - 0.5;
        const double low = std::floor(at);
        const int first = std::clamp(static_cast<int>(low), 0, big - 1);
        taps[static_cast<size_t>(i)] = {first, std::min(static_cast<int>(low) + 1, big - 1),
                                        static_cast<float>(at - low)};
    }
    return taps;
}

}  // namespace

std::vector<uint8_t> HalfLevel(const std::vector<uint8_t>& rgba, int w, int h) {
    const int sw = std::max(1, w / 2), sh = std::max(1, h / 2);
    const std::vector<Tap> across = Taps(w, sw), down = Taps(h, sh);
    std::vector<uint8_t> out(static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4);
    const auto texel = [&](int x, int y) {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    };
    uint8_t* to = out.data();
    for (const Tap& row : down) {
        for (const Tap& column : across) {
            const uint8_t *a = texel(column.first, row.first), *b = texel(column.second, row.first);
            const uint8_t *c = texel(column.first, row.second), *d = texel(column.second, row.second);
            for (int k = 0; k < 4; ++k) {
                const float top = a[k] + (b[k] - a[k]) * column.weight;
                const float bottom = c[k] + (d[k] - c[k]) * column.weight;
                *to++ = static_cast<uint8_t>(top + (bottom - top) * row.weight + 0.5f);
            }
        }
    }
    return out;
}

}  // namespace render::detail
