// Paints what the web page shows before the game's code has arrived, from the game's own sources: the
// installed app's icons from the vector art, the loading screen's pictures, colours and layout, the web
// app manifest and the page's few texts in both languages. Built for node by the web build and run at
// build time:
//   node quorvel_page_art.js ASSETS_DIR PAGE_DIR DISPLAY_FACE_FILE_NAME
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/IconSet.h"
#include "content/LoadingLook.h"
#include "content/Palette.h"
#include "platform/render/IconPainter.h"

namespace {
using namespace content;
using namespace content::loading_look;

// The stylesheet's --unit is the stage's width divided by the x here, so on a stage 540 px wide
// one canvas unit is half a pixel.
constexpr glm::vec2 kReference{1080, 1920};  // the canvas scaler's reference screen
// The app icon: the loading sky on a rounded square, the gift over it.
constexpr float kIconCorner = 0.2f;
// The art's side as a part of the icon's. At 512 it gives 379 pixels with an offset of 66, so the
// odd pixel left over falls on the right and bottom; at 192 it gives 142 with an even margin of
// 25.
constexpr float kIconArtShare = 0.74f;

// False means the file could not be opened, and `out` is then left as it was. An empty file still
// reads as true with an empty text, which the JSON checks of the callers have to turn down.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Replaces an existing file. It creates no directories: when the open fails the stream stays in
// its failed state, the insertion does nothing and the result is false.
bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

bool WritePng(const std::string& path, const IconPixels& p) {
    return stbi_write_png(path.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4) != 0;
}

// Runs from the top colour at t = 0 to the bottom one at t = 1, eased so that it is flat at both
// ends: t = 0.25 mixes in about 0.16 of the bottom colour. Expects t within 0 to 1.
glm::vec4 Sky(float t) {
    return glm::mix(palette::kLoadingTop, palette::kLoadingBottom, t * t * (3 - 2 * t));
}

// The icon as the launcher shows it: straight alpha, the sky under the art, corners cut round.
IconPixels AppIcon(const IconArt& art, const IconStyle& style, int size) {
    IconPixels out;
    out.width = out.height = size;
    out.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    const int artSize = static_cast<int>(std::lround(size * kIconArtShare));
    const IconPixels front = PaintIcon(art, artSize, artSize, style);
    const int offset = (size - artSize) / 2;
    const float radius = size * kIconCorner;
    for (int y = 0; y < size; ++y) {
        // Dividing by size - 1 lets the last row reach t = 1 exactly; a size of 1 would divide
        // zero by zero.
        const glm::vec4 sky = Sky(static_cast<float>(y) / static_cast<float>(size - 1));
        for (int x = 0; x < size; ++x) {
            // Coverage of the rounded square at this pixel's centre, smoothed over one pixel.
            const float px = x + 0.5f, py = y + 0.5f;
            // How far the pixel lies beyond the straight part of the edges, zero within it. At
            // size 192 the radius is 38.4 and the straight part reaches 57.6 from the centre, so
            // the outermost column has qx = 37.9.
            const float qx = std::max(std::abs(px - size / 2.0f) - (size / 2.0f - radius), 0.0f);
            const float qy = std::max(std::abs(py - size / 2.0f) - (size / 2.0f - radius), 0.0f);
            // Halfway down that outermost column qy is 0 and the coverage is 38.4 - 37.9 + 0.5 =
            // 1, so the straight sides stay solid. In the corner pixel the distance is about 53.6
            // and the coverage clamps to 0.
            const float inside = std::clamp(radius - std::sqrt(qx * qx + qy * qy) + 0.5f, 0.0f, 1.0f);
            glm::vec4 c = sky;
            const int fx = x - offset, fy = y - offset;
            // The art is smaller than the icon, so fx and fy are negative or past its end in the
            // margin, where the sky stays as it is.
            if (fx >= 0 && fy >= 0 && fx < front.width && fy < front.height) {
                const uint8_t* f = &front.rgba[(static_cast<size_t>(fy) * front.width + fx) * 4];
                const float a = f[3] / 255.0f;
                c = glm::vec4(glm::mix(glm::vec3(c), glm::vec3(f[0], f[1], f[2]) / 255.0f, a), 1.0f);
            }
            uint8_t* o = &out.rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
            // Alpha comes from the rounded square alone, as the art already lies on an opaque sky.
            // The colour is not multiplied by it, which is what PNG's straight alpha expects.
            o[3] = static_cast<uint8_t>(std::lround(inside * 255.0f));
        }
    }
    return out;
}

std::string Css(glm::vec4 c) {
    char text[64];
    std::snprintf(text, sizeof text, "rgba(%d, %d, %d, %.3f)", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)), c.a);
    return text;
}

std::string Hex(glm::vec4 c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
    return text;
}

// Sizes in canvas units, which scale with the stage's width as the game's canvas does (its scaler matches
// the width).
std::string Units(float units) {
    char text[48];
    std::snprintf(text, sizeof text, "calc(var(--unit) * %.3f)", units);
    return text;
}

// A rectangle centred at `at` (canvas units, y up, from the stage's centre) as CSS of the stage.
std::string Place(glm::vec2 at, glm::vec2 size) {
    char text[256];
    // CSS measures top downwards, so y is subtracted and half the height is added to reach the
    // upper edge. A 400 by 100 box at (0, 300) gets left 50% - 200 units and top 50% - 350 units.
    std::snprintf(text, sizeof text,
                  "left: calc(50%% + var(--unit) * %.3f); top: calc(50%% - var(--unit) * %.3f); width: %s; "
                  "height: %s;",
                  at.x - size.x / 2, at.y + size.y / 2, Units(size.x).c_str(), Units(size.y).c_str());
    return text;
}

std::string LookCss(const std::string& face, const IconStyle& style) {
    std::ostringstream css;
    css << "/* Made by the build from the game's palette and loading-screen layout; not edited by hand. */\n";
    // An empty face name leaves the rule out, so no font file is asked for.
    if (!face.empty())
        css << "@font-face { font-family: 'QuorvelDisplay'; src: url('fonts/" << face
            << "'); font-display: block; }\n";
    // --unit is worked out on the root element, so --stage-width has to be set there too; this
    // stylesheet does not set it. Every length made by Units and Place hangs on it.
    css << ":root {\n"
        << "  --sky-top: " << Css(palette::kLoadingTop) << ";\n"
        << "  --sky-bottom: " << Css(palette::kLoadingBottom) << ";\n"
        << "  --track: " << Css(palette::kTrack) << ";\n"
        << "  --gauge: " << Css(palette::kGauge) << ";\n"
        << "  --rim: " << Css(style.rim) << ";\n"
        << "  --logo: " << Css(palette::kWhite) << ";\n"
        << "  --unit: calc(var(--stage-width) / " << kReference.x << ");\n"
        << "}\n";
    // A text stroke is centred on the letter's outline, so it is given twice the rim's width to
    // show the full rim outside the letter.
    css << "#loading .logo { " << Place(kLogoAt, kLogoSize) << " font-size: " << Units(kLogoFont)
        << "; -webkit-text-stroke: " << Units(kLogoRim * 2) << " var(--rim); }\n";
    css << "#loading .logo small { font-size: " << kTaglinePercent << "%; }\n";
    css << "#loading .bar { " << Place(kBarAt, kBarSize) << " border-radius: " << Units(kBarSize.y / 2)
        << "; }\n";
    // The icon's name is used three times: as the class here, as the key into the icon set and as
    // the PNG's file name in main. Renaming one means renaming all.
    for (const Decoration& d : kDecorations)
        css << "#loading ." << d.icon << " { " << Place(d.at, {d.size, d.size}) << " }\n";
    return css.str();
}

// The sizes and file names listed here must match the icons main paints, which loops over the same
// two sizes on its own.
nlohmann::json Manifest() {
    nlohmann::json icons = nlohmann::json::array();
    for (int size : {192, 512})
        icons.push_back({{"src", "icon-" + std::to_string(size) + ".png"},
                         {"sizes", std::to_string(size) + "x" + std::to_string(size)},
                         {"type", "image/png"},
                         {"purpose", "any"}});
    return {{"name", kGameName},
            {"short_name", kGameName},
            {"description", kTaglineEn},
            {"id", "./"},
            {"start_url", "./"},
            {"scope", "./"},
            {"display", "fullscreen"},
            {"orientation", "portrait"},
            {"theme_color", Hex(palette::kLoadingTop)},
            {"background_color", Hex(palette::kLoadingTop)},
            {"icons", icons}};
}

// The page's own words, before the game's tables have arrived.
bool Texts(const std::string& assets, std::string& script, std::string& error) {
    // The languages hold their texts by key, as in texts["en"]["webStopped"], but the tagline is
    // the other way round, texts["tagline"]["en"]. The page's script has to read each in its own
    // order.
    nlohmann::json texts = nlohmann::json::object();
    for (const char* language : {"en", "zh-CHS"}) {
        std::string text;
        const std::string path = assets + "/i18n/" + language + ".json";
        if (!ReadFile(path, text)) {
            error = path + " cannot be read";
            return false;
        }
        // With exceptions off, broken JSON gives a discarded value that is no object, so it is
        // reported below as a missing text.
        const nlohmann::json table = nlohmann::json::parse(text, nullptr, false);
        for (const char* key : {"webNoWebGL", "webStopped"}) {
            // The order matters: indexing a const table with a key it lacks is undefined, so
            // contains has to be asked first.
            if (!table.is_object() || !table.contains(key) || !table[key].is_string()) {
                error = path + " has no text \"" + key + "\"";
                return false;
            }
            texts[language][key] = table[key];
        }
    }
    texts["tagline"] = {{"en", kTaglineEn}, {"zh-CHS", kTaglineZh}};
    script =
        "// Made by the build from assets/i18n; not edited by hand.\nwindow.quorvelTexts = " + texts.dump() +
        ";\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: quorvel_page_art ASSETS_DIR PAGE_DIR DISPLAY_FACE_FILE_NAME\n");
        return 2;
    }
    const std::string assets = argv[1], page = argv[2], face = argv[3];
    std::string text;
    if (!ReadFile(assets + "/icons.json", text)) {
        std::fprintf(stderr, "quorvel_page_art: %s/icons.json cannot be read\n", assets.c_str());
        return 1;
    }
    const IconSetResult set = ParseIconSet(text);
    if (!set) {
        std::fprintf(stderr, "quorvel_page_art: %s\n", set.error.c_str());
        return 1;
    }
    const IconSet& icons = *set.catalogue;
    // Once `ok` turns false the && chains skip every later write, though files already written
    // stay. The null checks stand before the dereferences, so an icon the set lacks also ends in
    // the failure message at the bottom.
    bool ok = true;
    const IconArt* gift = icons.Find("gift");
    for (int size : {192, 512})
        ok = ok && gift &&
             WritePng(page + "/icon-" + std::to_string(size) + ".png", AppIcon(*gift, icons.style, size));
    for (const Decoration& d : kDecorations) {
        const IconArt* art = icons.Find(d.icon);
        // The same d.size gives the picture's place in the stylesheet, so changing it moves both
        // the drawn pixels and the layout.
        const int pixels = static_cast<int>(std::lround(d.size * kIconPixelsPerUnit));
        ok =
            ok && art && WritePng(page + "/" + d.icon + ".png", PaintIcon(*art, pixels, pixels, icons.style));
    }
    // Runs after the pictures are written, so a missing text stops the build with the PNGs already
    // in place but none of the three text files.
    std::string script, error;
    if (!Texts(assets, script, error)) {
        std::fprintf(stderr, "quorvel_page_art: %s\n", error.c_str());
        return 1;
    }
    ok = ok && WriteFile(page + "/look.css", LookCss(face, icons.style)) &&
         WriteFile(page + "/manifest.webmanifest", Manifest().dump(2) + "\n") &&
         WriteFile(page + "/texts.js", script);
    if (!ok) {
        std::fprintf(stderr, "quorvel_page_art: the page's pictures could not be written into %s\n",
                     page.c_str());
        return 1;
    }
    return 0;
}
