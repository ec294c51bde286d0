#pragma once
// The passes that draw a text's rim and shadow from its letters' coverage (w × h values in 0 … 1, rows
// from the top).

#include <vector>

namespace render::detail {

// A rim grown round `alpha` by `radius` pixels, with a soft edge one pixel wide: each pixel takes the
// most any inked pixel gives it, that pixel's coverage times clamp(radius + 1 − distance, 0, 1).
std::vector<float> GrowRim(const std::vector<float>& alpha, int w, int h, float radius);
// A box blur of `radius` pixels, across then down; pixels past the edges count as clear.
std::vector<float> BoxBlur(const std::vector<float>& in, int w, int h, int radius);

}  // namespace render::detail
