#pragma once
// An RGBA8 image. Made from pixels on the CPU (uploaded by the renderer when first drawn) or by the
// renderer itself (pictures rendered from meshes), in which case only the GPU holds the pixels. Pixels
// that take long to make (painted pictures) may be made on the side-by-side workers while the frame goes
// on: the first reader of pixels() (the renderer's upload) takes them, and makes them itself when no
// worker has begun, so a texture is never drawn or read before its pixels are whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba);
    // A texture whose pixels live only on the GPU.
    Texture(int width, int height);
    // A texture whose `make` (width × height RGBA8 values, pure: it touches nothing but what it holds)
    // is run on WorkerQueue::RunSideBySide.
    static std::shared_ptr<Texture> MadeAside(int width, int height,
                                              std::function<std::vector<uint8_t>()> make);

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows from the top; empty for a GPU-only texture. Waits for, or makes, pixels made aside.
    const std::vector<uint8_t>& pixels() const;
    void SetPixels(std::vector<uint8_t> rgba);
    bool gpuOnly() const { return !aside_ && pixels_.empty(); }
    // Bytes of pixels all live textures hold on the CPU, or will once made aside.
    static size_t HeldBytes();
    unsigned version() const { return version_; }

    // Filtering for drawing larger or smaller than the image.
    bool smooth = true;
    // Tiles when drawn with a texture scale; off for images drawn once (texts), whose filtered edges would
    // otherwise pick up the opposite edge.
    bool repeat = true;
    // Colours already multiplied by alpha (the renderer's pictures are), which changes how it blends.
    bool premultipliedAlpha = false;

private:
    struct Aside;
    // This texture's share of HeldBytes, given back when it goes (copies count again).
    class Held {
    public:
        Held() = default;
        Held(const Held& other) { Set(other.bytes_); }
        Held& operator=(const Held& other) {
            Set(other.bytes_);
            return *this;
        }
        ~Held() { Set(0); }
        void Set(size_t bytes);

    private:
        size_t bytes_ = 0;
    };

    int width_;
    int height_;
    mutable std::vector<uint8_t> pixels_;
    mutable std::shared_ptr<Aside> aside_;
    Held held_;
    unsigned version_ = 0;
};
