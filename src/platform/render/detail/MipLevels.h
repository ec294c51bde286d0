#pragma once
// A texture's smaller mip levels made on the CPU, as the GPU makes them when asked to: each level half
// the one above (rounded down, at least 1), each of its texels the bilinear sample of the level above at
// that texel's centre, edges clamped. Where the sizes are even that is the mean of 2 × 2 texels.

#include <cstdint>
#include <vector>

namespace render::detail {

// The level under `rgba` (w × h texels of 4 bytes); its size is max(1, w / 2) × max(1, h / 2).
std::vector<uint8_t> HalfLevel(const std::vector<uint8_t>& rgba, int w, int h);

}  // namespace render::detail
