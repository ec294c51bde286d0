#include "platform/render/detail/TextEffectPasses.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace render::detail {
namespace {

// The squared distance from every pixel to the nearest one marked `near` (w × h), by two passes of the
// lower envelope of parabolas, one down the columns and one along the rows; a pixel with none marked
// anywhere gets a distance beyond any rim.
std::vector<int64_t> SquaredDistances(const std::vector<bool>& near, int w, int h) {
    const auto W = static_cast<size_t>(w), H = static_cast<size_t>(h);
    // Far past any rim, and small enough that the parabolas' sums stay exact in a double.
    constexpr int64_t far = int64_t{1} << 40;
    std::vector<int64_t> d(W * H);
    std::vector<int64_t> f(std::max(W, H));
    std::vector<int> v(std::max(W, H));
    std::vector<double> z(std::max(W, H) + 1);
    // One line of the transform: f (n values) becomes its distance transform in place.
    auto line = [&](int n) {
        int k = 0;
        v[0] = 0;
        z[0] = -1e300;
        z[1] = 1e300;
        for (int q = 1; q < n; ++q) {
            auto cross = [&](int p) {
                const auto fq = static_cast<double>(f[static_cast<size_t>(q)]) + static_cast<double>(q) * q;
                const auto fp = static_cast<double>(f[static_cast<size_t>(p)]) + static_cast<double>(p) * p;
                return (fq - fp) / (2.0 * (q - p));
            };
            double s = cross(v[static_cast<size_t>(k)]);
            while (s <= z[static_cast<size_t>(k)]) {
                --k;
                s = cross(v[static_cast<size_t>(k)]);
            }
            ++k;
            v[static_cast<size_t>(k)] = q;
            z[static_cast<size_t>(k)] = s;
            z[static_cast<size_t>(k) + 1] = 1e300;
        }
        std::vector<int64_t> out(static_cast<size_t>(n));
        k = 0;
        for (int q = 0; q < n; ++q) {
            while (z[static_cast<size_t>(k) + 1] < q) ++k;
            const int p = v[static_cast<size_t>(k)];
            out[static_cast<size_t>(q)] = static_cast<int64_t>(q - p) * (q - p) + f[static_cast<size_t>(p)];
        }
        std::copy(out.begin(), out.end(), f.begin());
    };
    for (size_t x = 0; x < W; ++x) {
        for (size_t y = 0; y < H; ++y) f[y] = near[y * W + x] ? 0 : far;
        line(h);
        for (size_t y = 0; y < H; ++y) d[y * W + x] = f[y];
    }
    for (size_t y = 0; y < H; ++y) {
        std::copy(d.begin() + static_cast<long>(y * W), d.begin() + static_cast<long>((y + 1) * W),
                  f.begin());
        line(w);
        std::copy(f.begin(), f.begin() + static_cast<long>(W), d.begin() + static_cast<long>(y * W));
    }
    return d;
}

}  // namespace

// Of the fully inked pixels the nearest gives the most, and a distance transform finds it; the partly
// inked ones (the letters' edges, few) are spread into their neighbourhoods one by one.
std::vector<float> GrowRim(const std::vector<float>& alpha, int w, int h, float radius) {
    const auto weightAt = [radius](int64_t squared) {
        return std::clamp(radius + 1.0f - std::sqrt(static_cast<float>(squared)), 0.0f, 1.0f);
    };
    std::vector<bool> full(alpha.size());
    for (size_t i = 0; i < alpha.size(); ++i) full[i] = alpha[i] >= 1.0f;
    const std::vector<int64_t> squared = SquaredDistances(full, w, h);
    std::vector<float> out(alpha.size());
    for (size_t i = 0; i < alpha.size(); ++i) out[i] = weightAt(squared[i]);

    const int r = static_cast<int>(std::ceil(radius)) + 1;
    const int side = 2 * r + 1;
    std::vector<float> kernel(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            kernel[static_cast<size_t>(dy + r) * static_cast<size_t>(side) + static_cast<size_t>(dx + r)] =
                weightAt(dx * dx + dy * dy);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = alpha[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            if (a <= 0 || a >= 1.0f) continue;
            for (int dy = std::max(-r, -y); dy <= std::min(r, h - 1 - y); ++dy) {
                const float* k = &kernel[static_cast<size_t>(dy + r) * static_cast<size_t>(side)];
                float* o = &out[static_cast<size_t>(y + dy) * static_cast<size_t>(w)];
                for (int dx = std::max(-r, -x); dx <= std::min(r, w - 1 - x); ++dx)
                    o[x + dx] = std::max(o[x + dx], a * k[dx + r]);
            }
        }
    return out;
}

std::vector<float> BoxBlur(const std::vector<float>& in, int w, int h, int radius) {
    if (radius <= 0) return in;
    const auto W = static_cast<size_t>(w);
    std::vector<float> across(in.size()), out(in.size());
    const double n = 2 * radius + 1;
    // Each output is the sum of the inputs within `radius` of it along a line of `count` values `step`
    // apart; the sum runs in double so that it stays the sum of its window.
    auto pass = [&](const float* src, float* dst, int count, size_t step) {
        double sum = 0;
        for (int k = 0; k < std::min(radius, count); ++k) sum += src[static_cast<size_t>(k) * step];
        for (int i = 0; i < count; ++i) {
            if (i + radius < count) sum += src[static_cast<size_t>(i + radius) * step];
            if (i - radius - 1 >= 0) sum -= src[static_cast<size_t>(i - radius - 1) * step];
            dst[static_cast<size_t>(i) * step] = static_cast<float>(sum / n);
        }
    };
    for (int y = 0; y < h; ++y)
        pass(&in[static_cast<size_t>(y) * W], &across[static_cast<size_t>(y) * W], w, 1);
    for (int x = 0; x < w; ++x) pass(&across[static_cast<size_t>(x)], &out[static_cast<size_t>(x)], h, W);
    return out;
}

}  // namespace render::detail
