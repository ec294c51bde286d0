/*
 * Holds an image whose size is fixed at construction while its pixels can be replaced whole; pixel
 * data must match that size, which asserts check in debug builds.
 */
#include "platform/render/Texture.h"

#include <cassert>

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    assert(pixels_.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4 &&
           "Texture pixels must be width * height RGBA8 values");
}

Texture::Texture(int width, int height) : width_(width), height_(height) {}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
    assert(rgba.size() == static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4 &&
           "Texture pixels must be width * height RGBA8 values");
    pixels_ = std::move(rgba);
    // Tells anyone who remembers the earlier number that the pixels changed.
    ++version_;
}
