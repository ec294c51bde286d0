// The real game in a window, photographed: level 1 once its boxes are in, and the start panel in
// Simplified Chinese. Looks at what the player would see, not at exact colours of the authored content.

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {

int RunGame(const std::string& args) {
    return QuorvelRun::InWindow(args + " >/dev/null").status;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    int saturation() const { return std::max({r, g, b}) - std::min({r, g, b}); }
    int DistanceTo(Rgb o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
    bool white() const { return r > 215 && g > 215 && b > 215; }
};

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool Load(const std::string& path) {
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 4);
        if (!data) return false;
        rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        stbi_image_free(data);
        return true;
    }
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Calls f on every pixel of a band given in fractions of the picture.
    template <class F>
    void Each(float x0, float y0, float x1, float y1, F f) const {
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x)
                f(x, y, At(x, y));
    }
};

// The commonest colour of a band, to a step of 16 per channel.
Rgb Dominant(const Image& im, float x0, float y0, float x1, float y1, double& share) {
    std::map<int, int> counts;
    int total = 0;
    im.Each(x0, y0, x1, y1, [&](int, int, Rgb c) {
        ++counts[(c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16)];
        ++total;
    });
    const auto top = std::max_element(counts.begin(), counts.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    share = static_cast<double>(top->second) / total;
    return {(top->first >> 8) * 16 + 8, ((top->first >> 4) & 15) * 16 + 8, (top->first & 15) * 16 + 8};
}

TEST(GameScreenshot, LevelOneShowsThePlayAreaItsObjectsAndTheBoxes) {
    ASSERT_FALSE(QuorvelRun::Binary().empty());
    TempDir dir;
    const std::string data = dir / "data", early = dir / "loading.png", shot = dir / "level1.png";
    // The loading screen first: only the background, to tell the scene from it.
    ASSERT_EQ(RunGame("--seed 1 --data-dir " + data + " --screenshot " + early + " --at 0.1"), 0);
    std::filesystem::remove_all(data);
    ASSERT_EQ(RunGame("--seed 1 --data-dir " + data + " --screenshot " + shot + " --at 13"), 0);
    Image background, im;
    ASSERT_TRUE(background.Load(early));
    ASSERT_TRUE(im.Load(shot));
    ASSERT_EQ(im.width, 540);
    ASSERT_EQ(im.height, 960);

    // Not blank: many colours, and most of the picture is scene rather than background.
    std::set<int> colours;
    int changed = 0;
    im.Each(0, 0, 1, 1, [&](int x, int y, Rgb c) {
        colours.insert(c.r << 16 | c.g << 8 | c.b);
        changed += c.DistanceTo(background.At(x, y)) > 30;
    });
    EXPECT_GT(colours.size(), 500u);
    EXPECT_GT(changed, im.width * im.height / 3);

    // The play area: one floor colour fills much of the middle of the screen.
    double share = 0;
    const Rgb floor = Dominant(im, 0.2f, 0.35f, 0.8f, 0.9f, share);
    EXPECT_GT(share, 0.35) << floor.r << "," << floor.g << "," << floor.b;

    // Objects on it: patches of clearly different, coloured pixels.
    int objectPixels = 0;
    im.Each(0.15f, 0.3f, 0.85f, 0.9f,
            [&](int, int, Rgb c) { objectPixels += c.DistanceTo(floor) > 120 && c.saturation() > 50; });
    EXPECT_GT(objectPixels, 600);

    // The row of boxes beyond the far edge: warm box colours between the top bar's row and the play
    // area, where the sky and the table would be, and their white cards with pictures.
    int boxPixels = 0, cardPixels = 0;
    im.Each(0.1f, 0.2f, 0.9f, 0.42f, [&](int, int, Rgb c) {
        boxPixels += c.r > c.b + 90 && c.g > c.b + 40;
        cardPixels += c.white();
    });
    EXPECT_GT(boxPixels, 1500);
    EXPECT_GT(cardPixels, 1500);
}

// The white pixels inside the start button (the biggest green patch) and how big the button is.
std::vector<bool> ButtonText(const Image& im, int& buttonPixels, int& textPixels) {
    int x0 = im.width, y0 = im.height, x1 = 0, y1 = 0;
    buttonPixels = 0;
    im.Each(0, 0.5f, 1, 1, [&](int x, int y, Rgb c) {
        if (c.g > c.r + 60 && c.g > c.b + 60) {
            ++buttonPixels;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    });
    std::vector<bool> mask(static_cast<size_t>(im.width) * static_cast<size_t>(im.height));
    textPixels = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (im.At(x, y).white()) {
                mask[static_cast<size_t>(y) * static_cast<size_t>(im.width) + static_cast<size_t>(x)] = true;
                ++textPixels;
            }
    return mask;
}

TEST(GameScreenshot, StartPanelInSimplifiedChineseShowsChineseGlyphs) {
    ASSERT_FALSE(QuorvelRun::Binary().empty());
    TempDir dir;
    // A save past level 1, made by the bot playing it, so that the start panel shows.
    const std::string played = dir / "played";
    ASSERT_EQ(RunGame("--headless --fast --autoplay --levels 1 --seed 1 --data-dir " + played), 0);
    Image shots[2];
    const char* langs[2] = {"zh-CHS", "en"};
    for (int i = 0; i < 2; ++i) {
        const std::string data = dir / langs[i], shot = dir / (std::string(langs[i]) + ".png");
        std::filesystem::copy(played, data);
        ASSERT_EQ(RunGame("--seed 1 --lang " + std::string(langs[i]) + " --data-dir " + data +
                          " --screenshot " + shot + " --at 4"),
                  0);
        ASSERT_TRUE(shots[i].Load(shot));
    }
    int button[2], text[2];
    const std::vector<bool> zh = ButtonText(shots[0], button[0], text[0]);
    const std::vector<bool> en = ButtonText(shots[1], button[1], text[1]);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(langs[i]);
        EXPECT_GT(button[i], 5000);  // the start button is there
        EXPECT_GT(text[i], 150);     // with its words in the text colour
    }
    // The words are other glyphs than the English ones.
    int differ = 0;
    for (size_t i = 0; i < zh.size(); ++i) differ += zh[i] != en[i];
    EXPECT_GT(differ, 150);
}

}  // namespace
