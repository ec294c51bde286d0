// The web page's first paint comes from the game's own art: the tool the web build runs paints the
// installed app's icons, the loading screen's pictures and colours, and writes the manifest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace {
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height from a PNG's header, and whether it has an alpha channel.
struct PngHeader {
    int width = 0, height = 0;
    bool alpha = false;
};
PngHeader Header(const std::string& bytes) {
    PngHeader h;
    if (bytes.size() < 33 || bytes.compare(1, 3, "PNG") != 0) return h;
    const auto u32 = [&](size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    h.width = static_cast<int>(u32(16));
    h.height = static_cast<int>(u32(20));
    h.alpha = bytes[25] == 6;
    return h;
}
}  // namespace

TEST(PageArt, PaintsTheIconsLoadingPicturesManifestAndTexts) {
    const char* tool = std::getenv("QUORVEL_PAGE_ART");
    const char* assets = std::getenv("QUORVEL_ASSETS");
    if (!tool || !assets) GTEST_SKIP() << "QUORVEL_PAGE_ART and QUORVEL_ASSETS name the tool and the assets";
    TempDir page;
    const std::string command = std::string(tool) + " " + assets + " " + page.path() + " Face-Bold.ttf";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    struct Picture {
        const char* file;
        int size;
    };
    // The launcher's two sizes; the loading screen's gift, key and coin at 1.4 pixels a canvas unit.
    for (const Picture& p : {Picture{"icon-192.png", 192}, Picture{"icon-512.png", 512},
                             Picture{"gift.png", 266}, Picture{"key.png", 238}, Picture{"coin.png", 308}}) {
        const PngHeader h = Header(Read(page / p.file));
        EXPECT_EQ(h.width, p.size) << p.file;
        EXPECT_EQ(h.height, p.size) << p.file;
        EXPECT_TRUE(h.alpha) << p.file;
    }

    const auto manifest = nlohmann::json::parse(Read(page / "manifest.webmanifest"), nullptr, false);
    ASSERT_TRUE(manifest.is_object());
    EXPECT_EQ(manifest["name"], "Quorvel");
    EXPECT_EQ(manifest["short_name"], "Quorvel");
    EXPECT_EQ(manifest["display"], "fullscreen");
    EXPECT_EQ(manifest["orientation"], "portrait");
    EXPECT_EQ(manifest["start_url"], "./");
    // The loading screen's sky at its top: (0.45, 0.72, 0.98).
    EXPECT_EQ(manifest["theme_color"], "#73b8fa");
    EXPECT_EQ(manifest["background_color"], "#73b8fa");
    ASSERT_EQ(manifest["icons"].size(), 2u);
    EXPECT_EQ(manifest["icons"][0]["sizes"], "192x192");
    EXPECT_EQ(manifest["icons"][1]["sizes"], "512x512");

    const std::string css = Read(page / "look.css");
    EXPECT_NE(css.find("url('fonts/Face-Bold.ttf')"), std::string::npos) << css;
    EXPECT_NE(css.find("--sky-top: rgba(115, 184, 250, 1.000)"), std::string::npos) << css;
    EXPECT_NE(css.find("--sky-bottom: rgba(255, 209, 184, 1.000)"), std::string::npos) << css;
    // The bar: 640 × 56 units, centred 520 units below the middle.
    EXPECT_NE(
        css.find("#loading .bar { left: calc(50% + var(--unit) * -320.000); top: calc(50% - var(--unit) * "
                 "-492.000); width: calc(var(--unit) * 640.000); height: calc(var(--unit) * 56.000);"),
        std::string::npos)
        << css;

    const std::string texts = Read(page / "texts.js");
    EXPECT_NE(texts.find("WebGL 2"), std::string::npos);
    EXPECT_NE(texts.find("\"zh-CHS\""), std::string::npos);
    EXPECT_NE(texts.find("分类整理乐！"), std::string::npos);
}

TEST(PageArt, RefusesAFolderItCannotWrite) {
    const char* tool = std::getenv("QUORVEL_PAGE_ART");
    const char* assets = std::getenv("QUORVEL_ASSETS");
    if (!tool || !assets) GTEST_SKIP() << "QUORVEL_PAGE_ART and QUORVEL_ASSETS name the tool and the assets";
    const std::string command = std::string(tool) + " " + assets + " /nonexistent/page x.ttf 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}
