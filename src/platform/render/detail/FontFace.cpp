/*
 * Resolves one typeface to a font file, then measures and draws runs of text with SDL_ttf. The
 * constructor settles the path and face index; fonts are opened later, one for each pixel size
 * asked for, and measuring, glyph lookup and drawing get theirs from Impl::FontAt. An empty path
 * marks the face as unavailable, and a failed open empties it, so a face can become unavailable
 * after construction. Callers see failure as nullopt, false or 0.
 */
#include "platform/render/detail/FontFace.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "platform/log/Debug.h"
#include "platform/render/FontChoice.h"

namespace render::detail {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, and
// bytes above 127 can be negative as plain char.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The face fontconfig gives for `choice`, if it is the family asked for; else the named file, if it is
// there. A private configuration, released at once: the font file is all we keep.
bool FindFont(const FontFaceChoice& choice, std::string& path, int& index) {
    if (!choice.fontconfig.empty()) {
        FcConfig* config = FcInitLoadConfigAndFonts();
        FcPattern* pattern =
            config ? FcNameParse(reinterpret_cast<const FcChar8*>(choice.fontconfig.c_str())) : nullptr;
        bool found = false;
        if (pattern) {
            // Both substitutions must run before FcFontMatch: the first applies the
            // configuration's rules, the second fills in what the pattern leaves open.
            FcConfigSubstitute(config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
                // fontconfig always answers with something; a stand-in of another family does not count.
                bool family = choice.family.empty();
                FcChar8* name = nullptr;
                // A font can carry several family names, so they are tried by index until one
                // matches or the list ends. An empty choice.family skips the loop and accepts the
                // match.
                for (int i = 0; !family && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch;
                     ++i)
                    family = name && Lower(reinterpret_cast<const char*>(name)) == Lower(choice.family);
                FcChar8* file = nullptr;
                if (family && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                    // The string belongs to the match pattern, so it is copied before
                    // FcPatternDestroy frees it.
                    path = reinterpret_cast<const char*>(file);
                    int face = 0;
                    index = FcPatternGetInteger(match, FC_INDEX, 0, &face) == FcResultMatch ? face : 0;
                    found = true;
                }
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
        if (config) FcConfigDestroy(config);
        if (found) return true;
    }
    // The error_code overload keeps exists() from throwing; a path that cannot be examined counts
    // as missing.
    std::error_code error;
    if (!choice.file.empty() && std::filesystem::exists(choice.file, error)) {
        path = choice.file;
        index = choice.index;
        return true;
    }
    return false;
}

}  // namespace

struct FontFace::Impl {
    std::string fontPath;
    int faceIndex = 0;
    bool ttfReady = false;
    std::map<int, TTF_Font*> fonts;  // by pixel size, kept for reuse

    // Sizes are clamped to 4..512 first, so requests for 2 and 4 share one font and 1000 gets the
    // font for 512. The cache is asked before the path, so sizes already open go on working after
    // another size has failed. A failure clears the path, which also keeps the error from being
    // logged on each later call.
    TTF_Font* FontAt(int pixelSize) {
        pixelSize = std::clamp(pixelSize, 4, 512);
        if (auto it = fonts.find(pixelSize); it != fonts.end()) return it->second;
        if (fontPath.empty()) return nullptr;
        TTF_Font* font = TTF_OpenFontIndex(fontPath.c_str(), pixelSize, faceIndex);
        if (!font) {
            Debug::LogError("Text: cannot open " + fontPath + ": " + TTF_GetError());
            fontPath.clear();
            return nullptr;
        }
        fonts[pixelSize] = font;
        return font;
    }
};

// A choice with neither a pattern nor a file leaves the face unavailable without starting the
// library or logging.
FontFace::FontFace(const FontFaceChoice& choice) : impl_(std::make_unique<Impl>()) {
    if (choice.fontconfig.empty() && choice.file.empty()) return;
    if (TTF_Init() != 0) {
        Debug::LogError(std::string("Text: cannot start the font library: ") + TTF_GetError());
        return;
    }
    // TTF_Init counts its calls, so each face that started the library owes it one TTF_Quit.
    impl_->ttfReady = true;
    if (!FindFont(choice, impl_->fontPath, impl_->faceIndex)) {
        Debug::LogWarning("Text: no font found for " +
                          (choice.fontconfig.empty() ? choice.file : choice.fontconfig) +
                          "; its texts take another face");
        impl_->fontPath.clear();
    }
}

// Fonts must be closed while the library still runs, hence before TTF_Quit.
FontFace::~FontFace() {
    for (auto& [size, font] : impl_->fonts) TTF_CloseFont(font);
    if (impl_->ttfReady) TTF_Quit();
}

bool FontFace::available() const {
    return !impl_->fontPath.empty();
}

const std::string& FontFace::path() const {
    return impl_->fontPath;
}

std::optional<FontFace::Metrics> FontFace::MetricsAt(int pixelSize) {
    TTF_Font* font = impl_->FontAt(pixelSize);
    if (!font) return std::nullopt;
    // SDL_ttf gives the descent as a negative number below the baseline; Metrics wants a distance,
    // so -7 becomes 7.
    return Metrics{TTF_FontAscent(font), -TTF_FontDescent(font)};
}

bool FontFace::HasGlyph(char32_t codepoint) {
    // Coverage does not depend on the size, so one fixed size serves for the question and stays
    // cached.
    TTF_Font* font = impl_->FontAt(32);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codepoint)) != 0;
}

std::optional<GlyphRun> FontFace::Render(int pixelSize, const std::string& utf8) {
    TTF_Font* font = impl_->FontAt(pixelSize);
    if (!font) return std::nullopt;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return std::nullopt;
    // The text is drawn white with its coverage in alpha. Converting to a known format puts alpha
    // in the fourth byte on little-endian machines, which the copy below reads as x * 4 + 3.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return std::nullopt;
    GlyphRun run;
    run.width = rgba->w;
    run.height = rgba->h;
    run.ascent = TTF_FontAscent(font);
    run.coverage.resize(static_cast<size_t>(run.width) * static_cast<size_t>(run.height));
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, since a surface may pad them beyond width * 4 bytes.
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            run.coverage[static_cast<size_t>(y) * static_cast<size_t>(run.width) + static_cast<size_t>(x)] =
                src[x * 4 + 3];
    }
    SDL_FreeSurface(rgba);
    return run;
}

int FontFace::Width(int pixelSize, const std::string& utf8) {
    // An empty run returns 0 without opening a font.
    TTF_Font* font = utf8.empty() ? nullptr : impl_->FontAt(pixelSize);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace render::detail
