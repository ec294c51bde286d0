#include "platform/render/Texture.h"

#include <atomic>
#include <cassert>
#include <mutex>
#include <utility>

#include "platform/thread/WorkerQueue.h"

// Pixels being made aside: made once, by a worker or by the first reader, whichever comes first.
struct Texture::Aside {
    std::mutex mutex;
    std::function<std::vector<uint8_t>()> make;
    std::vector<uint8_t> pixels;
    bool made = false;

    // The pixels, made now unless they were; waits only while another thread is making them.
    std::vector<uint8_t>& Made() {
        const std::lock_guard lock(mutex);
        if (!made) {
            pixels = make();
            make = nullptr;
            made = true;
        }
        return pixels;
    }
};

namespace {
std::atomic<size_t> gHeldBytes{0};
}

void Texture::Held::Set(size_t bytes) {
    gHeldBytes.fetch_add(bytes);
    gHeldBytes.fetch_sub(bytes_);
    bytes_ = bytes;
}

size_t Texture::HeldBytes() {
    return gHeldBytes.load();
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    assert(pixels_.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4 &&
           "Texture pixels must be width * height RGBA8 values");
    held_.Set(pixels_.size());
}

Texture::Texture(int width, int height) : width_(width), height_(height) {}

std::shared_ptr<Texture> Texture::MadeAside(int width, int height,
                                            std::function<std::vector<uint8_t>()> make) {
    auto texture = std::make_shared<Texture>(width, height);
    auto aside = std::make_shared<Texture::Aside>();
    aside->make = std::move(make);
    texture->aside_ = aside;
    texture->held_.Set(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The job keeps the work alive, not the texture: a texture dropped before its turn costs nothing.
    WorkerQueue::RunSideBySide([weak = std::weak_ptr<Aside>(aside)] {
        if (auto a = weak.lock()) a->Made();
    });
    return texture;
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (aside_) {
        pixels_ = std::move(aside_->Made());
        aside_.reset();
        assert(pixels_.size() == static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4 &&
               "Texture pixels must be width * height RGBA8 values");
    }
    return pixels_;
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
    assert(rgba.size() == static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4 &&
           "Texture pixels must be width * height RGBA8 values");
    pixels_ = std::move(rgba);
    aside_.reset();
    held_.Set(pixels_.size());
    ++version_;
}
