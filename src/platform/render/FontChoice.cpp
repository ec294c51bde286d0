/*
 * Reads the typeface for each text role from a JSON file and makes sure the fallback role names
 * some face. Load reads the file and hands its text to Parse, which checks it role by role.
 * Whether the file is unreadable or rejected, Load logs it and returns a choice holding just the
 * last-resort pattern.
 */
#include "platform/render/FontChoice.h"

#include "platform/files/Assets.h"
#include "platform/json/JsonDocument.h"
#include "platform/log/Debug.h"

#include <utility>

namespace {
constexpr const char* kFile = "fonts.json";
constexpr const char* kLastResort = "sans-serif:lang=zh-cn";
}  // namespace

const char* FontChoice::NameOf(FontRole role) {
    switch (role) {
        case FontRole::Display:
            return "display";
        case FontRole::DisplayCjk:
            return "displayCjk";
        case FontRole::Plain:
            return "plain";
        case FontRole::Fallback:
            return "fallback";
    }
    return "fallback";
}

// Builds into a local choice and moves it to `out` at the end, so a failed parse leaves `out` as
// it was.
bool FontChoice::Parse(const std::string& text, FontChoice& out, std::string& error) {
    JsonDocument doc;
    if (!doc.Parse(text, &error)) return false;
    const JsonNode faces = doc.Root()["faces"];
    if (!faces.isObject()) {
        error = "expected \"faces\"";
        return false;
    }
    FontChoice choice;
    for (int i = 0; i < kFontRoles; ++i) {
        const char* name = NameOf(static_cast<FontRole>(i));
        const JsonNode face = faces[name];
        // A role may be left out; its entry then stays empty and is no error.
        if (!face.exists()) continue;
        FontFaceChoice& c = choice.faces[static_cast<size_t>(i)];
        c.fontconfig = face["fontconfig"].Text();
        c.family = face["family"].Text();
        c.file = face["file"].Text();
        c.index = face["index"].AsInt();
        // The face stays in the web build unless the text is exactly "false".
        c.web = face["web"].Text() != "false";
        // A family alone is not enough, since it only checks a match and cannot find a face.
        if (c.fontconfig.empty() && c.file.empty()) {
            error = std::string("face ") + name + " names neither a fontconfig pattern nor a file";
            return false;
        }
    }
    // An authored fallback with just a file is kept; the last resort fills in only when both
    // sources are empty.
    if (choice[FontRole::Fallback].fontconfig.empty() && choice[FontRole::Fallback].file.empty())
        choice.faces[static_cast<size_t>(FontRole::Fallback)].fontconfig = kLastResort;
    out = std::move(choice);
    return true;
}

FontChoice FontChoice::Load() {
    FontChoice choice;
    // Set before reading, so the early return below already has a usable fallback.
    choice.faces[static_cast<size_t>(FontRole::Fallback)].fontconfig = kLastResort;
    std::string text, error;
    if (!Assets::ReadText(kFile, text)) {
        Debug::LogWarning(std::string("Text: ") + Assets::Path(kFile) + " cannot be read; only " +
                          kLastResort + " letters the texts");
        return choice;
    }
    if (!Parse(text, choice, error)) {
        Debug::LogError(std::string("Text: ") + Assets::Path(kFile) + ": " + error);
        FontChoice fallback;
        fallback.faces[static_cast<size_t>(FontRole::Fallback)].fontconfig = kLastResort;
        return fallback;
    }
    return choice;
}
