#pragma once
// Which typeface each kind of text uses, read from assets/fonts.json: the one place both builds take the
// choice from (the desktop asks fontconfig for each pattern, the web build packs the named files).

#include <array>
#include <string>

enum class FontRole { Display, DisplayCjk, Plain, Fallback };
inline constexpr int kFontRoles = 4;

struct FontFaceChoice {
    std::string fontconfig;  // a fontconfig pattern, e.g. "Quicksand:style=Bold"
    std::string family;      // what the match must be called to count; empty: any match does
    std::string file;        // where the face lies when fontconfig does not find it
    int index = 0;           // the face inside a collection file
    bool web = true;         // the browser page carries the file
};

struct FontChoice {
    std::array<FontFaceChoice, kFontRoles> faces;
    const FontFaceChoice& operator[](FontRole role) const { return faces[static_cast<size_t>(role)]; }

    static const char* NameOf(FontRole role);
    // The authored choice; a missing or damaged file leaves only the fallback face (logged).
    static FontChoice Load();
    // Parses the document's text; false with `error` set when it is not a usable choice.
    static bool Parse(const std::string& text, FontChoice& out, std::string& error);
};
