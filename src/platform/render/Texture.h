#pragma once
// An RGBA8 image. Made from pixels on the CPU (uploaded by the renderer when first drawn) or by the
// renderer itself (pictures rendered from meshes), in which case only the GPU holds the pixels.

#include <cstdint>
#include <memory>
#include <vector>

class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba);
    // A texture whose pixels live only on the GPU.
    Texture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows from the top; empty for a GPU-only texture.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void SetPixels(std::vector<uint8_t> rgba);
    bool gpuOnly() const { return pixels_.empty(); }
    unsigned version() const { return version_; }

    // Filtering for drawing larger or smaller than the image.
    bool smooth = true;
    // Tiles when drawn with a texture scale; off for images drawn once (texts), whose filtered edges would
    // otherwise pick up the opposite edge.
    bool repeat = true;
    // Colours already multiplied by alpha (the renderer's pictures are), which changes how it blends.
    bool premultipliedAlpha = false;

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    unsigned version_ = 0;
};
