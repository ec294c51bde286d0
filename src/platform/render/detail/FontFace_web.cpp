// FontFace in the browser: stb_truetype on the desktop's faces, packed into the page's data under /fonts/
// by the file names assets/fonts.json gives (cmake/WebPage.cmake reads the same list),
// in place of SDL_ttf and fontconfig. Sizes follow SDL_ttf's rules (a pixel size is the em; a run is
// ascent + descent high), so texts are laid out as on the desktop.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "platform/log/Debug.h"
#include "platform/render/FontChoice.h"
#include "platform/render/detail/FontFace.h"

namespace render::detail {

namespace {

constexpr const char* kFontFolder = "/fonts/";

// Where the page's data holds the face `choice` names.
std::string PackedPath(const FontFaceChoice& choice) {
    // Only the file name survives: "/usr/share/fonts/A.ttf" becomes "/fonts/A.ttf". A name without
    // a slash is used whole.
    const size_t slash = choice.file.find_last_of('/');
    return kFontFolder + (slash == std::string::npos ? choice.file : choice.file.substr(slash + 1));
}

// Appends the file to `out` in chunks of 64 KiB, so its size need not be known beforehand. An
// empty file counts as a failure.
bool LoadFile(const char* path, std::vector<unsigned char>& out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    unsigned char chunk[64 * 1024];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    std::fclose(f);
    return !out.empty();
}

// One UTF-8 code point; a malformed byte becomes U+FFFD and is skipped alone.
char32_t NextCodepoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits tell how many continuation bytes follow: 0xE4 >> 4 is 0xE, so two.
    // A stray continuation byte or an impossible lead gives -1.
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++i;
        return c;
    }
    // A sequence cut off by the end of the string is malformed too: with size 3, a three-byte lead
    // at index 1 would need index 3.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one to three extra bytes. For
    // E4 B8 AD, 0xE4 gives 4, the next byte makes 0x138 and the last 0x4E2D.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        // Stepping over the lead alone lets the byte that broke the sequence be read as a
        // character of its own.
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace

// stb_truetype keeps a pointer into `bytes` instead of copying the font, so the vector must stay
// unchanged for as long as `info` is used.
struct FontFace::Impl {
    std::string fontPath;
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0;  // font units; descent negative

    struct Sized {
        float scale = 0;
        Metrics metrics;
    };
    std::map<int, Sized> sizes;

    // Returns null when the face is unavailable. Each clamped size is worked out once, and a map's
    // entries stay put when others are added, so the pointer remains valid. Both metrics round up
    // so that part pixels fit: at a scale of 0.032, an ascent of 880 units is 28.16 and becomes
    // 29, and a descent of -120 is 3.84 and becomes 4.
    const Sized* At(int pixelSize) {
        if (fontPath.empty()) return nullptr;
        pixelSize = std::clamp(pixelSize, 4, 512);
        auto [it, added] = sizes.try_emplace(pixelSize);
        if (added) {
            Sized& s = it->second;
            s.scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
            s.metrics.ascent = static_cast<int>(std::ceil(static_cast<float>(ascent) * s.scale));
            s.metrics.descent = static_cast<int>(std::ceil(static_cast<float>(-descent) * s.scale));
        }
        return &it->second;
    }
};

// fontPath is set last, after loading and parsing have succeeded, so available() cannot be true
// with an unusable `info`. A choice that is not for the web returns without a log line.
FontFace::FontFace(const FontFaceChoice& choice) : impl_(std::make_unique<Impl>()) {
    if (choice.file.empty() || !choice.web) return;
    const std::string path = PackedPath(choice);
    if (!LoadFile(path.c_str(), impl_->bytes)) {
        Debug::LogWarning("Text: no font found at " + path + "; its texts take another face");
        return;
    }
    // A collection file holds several faces; the offset is negative when the index names none of
    // them.
    const int offset = stbtt_GetFontOffsetForIndex(impl_->bytes.data(), choice.index);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->bytes.data(), offset)) {
        Debug::LogError("Text: cannot open " + path);
        return;
    }
    int lineGap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &lineGap);
    impl_->fontPath = path;
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
FontFace::~FontFace() = default;

bool FontFace::available() const {
    return !impl_->fontPath.empty();
}

const std::string& FontFace::path() const {
    return impl_->fontPath;
}

std::optional<FontFace::Metrics> FontFace::MetricsAt(int pixelSize) {
    const Impl::Sized* sized = impl_->At(pixelSize);
    if (!sized) return std::nullopt;
    return sized->metrics;
}

bool FontFace::HasGlyph(char32_t codepoint) {
    // Index 0 is the font's glyph for missing characters. available() is asked first because
    // `info` is still zeroed until a font has been loaded.
    return available() && stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

std::optional<GlyphRun> FontFace::Render(int pixelSize, const std::string& utf8) {
    const Impl::Sized* sized = impl_->At(pixelSize);
    if (!sized || utf8.empty()) return std::nullopt;
    const stbtt_fontinfo& info = impl_->info;
    const float scale = sized->scale;
    GlyphRun run;
    run.ascent = sized->metrics.ascent;
    run.height = sized->metrics.ascent + sized->metrics.descent;

    // Pen positions first (advances and kerning), so the run's width is known before drawing.
    struct Placed {
        int glyph;
        float x;
    };
    std::vector<Placed> glyphs;
    float pen = 0;
    int previous = 0, right = 0;
    for (size_t i = 0; i < utf8.size();) {
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(NextCodepoint(utf8, i)));
        // Kerning belongs to a pair, so the first glyph gets none; neither does one that follows
        // glyph 0.
        if (previous) pen += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, glyph));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        glyphs.push_back({glyph, pen});
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The pen keeps its fraction: at 10.3 the glyph is rasterized with a shift of 0.3 and
        // placed from pixel 10. The drawing pass must split the position in the same way, or the
        // boxes would differ from those measured here.
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, pen - std::floor(pen), 0, &x0, &y0, &x1,
                                        &y1);
        right = std::max(right, static_cast<int>(std::floor(pen)) + x1);
        pen += scale * static_cast<float>(advance);
        previous = glyph;
    }
    // A glyph may reach past its advance, as slanted ones do: with the pen at 41.2 and the last
    // pixel edge at 44, the run is 44 wide, not 42.
    run.width = std::max(static_cast<int>(std::ceil(pen)), right);
    if (run.width <= 0 || run.height <= 0) return std::nullopt;

    run.coverage.assign(static_cast<size_t>(run.width) * static_cast<size_t>(run.height), 0);
    std::vector<uint8_t> glyphPixels;
    for (const Placed& g : glyphs) {
        const float shift = g.x - std::floor(g.x);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, g.glyph, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // Blank glyphs such as the space have an empty box; their advance was counted in the first
        // pass.
        if (w <= 0 || h <= 0) continue;
        glyphPixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        stbtt_MakeGlyphBitmapSubpixel(&info, glyphPixels.data(), w, h, w, scale, scale, shift, 0, g.glyph);
        const int left = static_cast<int>(std::floor(g.x)) + x0;
        // Box rows count downwards from the baseline, so y0 is negative above it: an ascent of 29
        // and y0 of -20 start the glyph at row 9.
        const int top = run.ascent + y0;
        for (int y = 0; y < h; ++y) {
            const int ty = top + y;
            // Rounding and unusual outlines can put pixels outside the run; these checks keep the
            // writes inside the buffer.
            if (ty < 0 || ty >= run.height) continue;
            for (int x = 0; x < w; ++x) {
                const int tx = left + x;
                if (tx < 0 || tx >= run.width) continue;
                uint8_t& dst = run.coverage[static_cast<size_t>(ty) * static_cast<size_t>(run.width) +
                                            static_cast<size_t>(tx)];
                // Neighbouring boxes may overlap, so the stronger coverage wins; plain assignment
                // would let a box's empty corner erase the previous letter.
                dst = std::max(
                    dst,
                    glyphPixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]);
            }
        }
    }
    return run;
}

int FontFace::Width(int pixelSize, const std::string& utf8) {
    // Laying a run out is most of drawing it here; texts are measured only when their layout changes.
    const std::optional<GlyphRun> run = Render(pixelSize, utf8);
    return run ? run->width : 0;
}

}  // namespace render::detail
