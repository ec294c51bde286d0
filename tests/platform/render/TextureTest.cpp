#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/thread/WorkerQueue.h"

namespace {

std::vector<uint8_t> Filled(int w, int h, uint8_t value) {
    return std::vector<uint8_t>(static_cast<size_t>(w * h * 4), value);
}

TEST(TextureMadeAside, EveryReaderGetsTheWholePicturePaintedOnce) {
    // Many at once, so some are read before a worker begins them, some while one paints them, and some
    // after: whichever way, each is painted once and read whole.
    constexpr int kPictures = 64;
    std::atomic<int> painted[kPictures] = {};
    std::vector<std::shared_ptr<Texture>> textures;
    for (int i = 0; i < kPictures; ++i)
        textures.push_back(Texture::MadeAside(8, 4 + i % 3, [&painted, i] {
            painted[i].fetch_add(1);
            return Filled(8, 4 + i % 3, static_cast<uint8_t>(i));
        }));
    // The first is the workers' to paint: read once they have, the rest from the last on.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (painted[0].load() == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    EXPECT_EQ(painted[0].load(), 1) << "no worker painted the first picture";
    for (int i = kPictures; i-- > 0;) {
        const std::shared_ptr<Texture>& t = textures[static_cast<size_t>(i)];
        EXPECT_FALSE(t->gpuOnly()) << "the renderer must upload it";
        EXPECT_EQ(t->pixels(), Filled(8, 4 + i % 3, static_cast<uint8_t>(i))) << "picture " << i;
        EXPECT_EQ(t->pixels(), Filled(8, 4 + i % 3, static_cast<uint8_t>(i))) << "read again, picture " << i;
    }
    // A worker that had taken one up before its reader may still be returning from it.
    textures.clear();
    for (int i = 0; i < kPictures; ++i) EXPECT_EQ(painted[i].load(), 1) << "picture " << i;
}

TEST(TextureHeldBytes, CountsThePixelsLiveTexturesHoldOnTheCpu) {
    const size_t before = Texture::HeldBytes();
    {
        auto plain = std::make_shared<Texture>(4, 4, Filled(4, 4, 1));
        EXPECT_EQ(Texture::HeldBytes(), before + 64);
        const Texture copy = *plain;
        EXPECT_EQ(Texture::HeldBytes(), before + 128);
        auto later = Texture::MadeAside(2, 8, [] { return Filled(2, 8, 3); });
        EXPECT_EQ(Texture::HeldBytes(), before + 192) << "pixels being made count already";
        Texture gpu(16, 16);
        EXPECT_EQ(Texture::HeldBytes(), before + 192) << "the GPU holds those";
        gpu.SetPixels(Filled(16, 16, 0));
        EXPECT_EQ(Texture::HeldBytes(), before + 192 + 1024);
    }
    EXPECT_EQ(Texture::HeldBytes(), before);
}

// What a job and its test share, kept alive by whichever ends last.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int begun = 0, done = 0;
};

TEST(TextureMadeAside, NewPixelsReplaceOnesStillBeingPainted) {
    auto gate = std::make_shared<Gate>();
    auto t = Texture::MadeAside(2, 2, [gate] {
        std::unique_lock lock(gate->mutex);
        gate->changed.wait(lock, [&] { return gate->open; });
        return Filled(2, 2, 1);
    });
    t->SetPixels(Filled(2, 2, 9));
    EXPECT_EQ(t->pixels(), Filled(2, 2, 9));
    {
        const std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->changed.notify_all();
}

TEST(WorkerQueueSideBySide, JobsRunAtTheSameTime) {
    if (std::thread::hardware_concurrency() < 4) GTEST_SKIP() << "one side-by-side worker on this machine";
    // Each of two jobs waits for the other to have begun: on one thread they would never both begin.
    auto gate = std::make_shared<Gate>();
    for (int i = 0; i < 2; ++i)
        WorkerQueue::RunSideBySide([gate] {
            std::unique_lock lock(gate->mutex);
            ++gate->begun;
            gate->changed.notify_all();
            gate->changed.wait_for(lock, std::chrono::seconds(30), [&] { return gate->begun == 2; });
            if (gate->begun == 2) ++gate->done;
            gate->changed.notify_all();
        });
    std::unique_lock lock(gate->mutex);
    gate->changed.wait_for(lock, std::chrono::seconds(60), [&] { return gate->done == 2; });
    EXPECT_EQ(gate->done, 2);
}

}  // namespace
