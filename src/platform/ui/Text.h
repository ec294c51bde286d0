#pragma once
// A UI text. With richText the tags <size=80%> (relative to fontSize), <size=40> (absolute), </size> and
// <br> are read: the renderer gets the text as lines of runs, each run one size. Other tags stay as
// written, as the player would otherwise lose the characters. A newline also breaks the line.

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/TextStyle.h"

struct TextRun {
    std::string text;  // UTF-8
    float size = 0;    // canvas units
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct TextLine {
    std::vector<TextRun> runs;
    // The largest size on the line (fontSize for an empty line), for the line's height.
    float size = 0;
};

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 40.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    // Line height as a multiple of the line's size.
    float lineSpacing = 1.0f;
    TextFace face = TextFace::Display;
    TextEffects effects;
    // A text too big for its rectangle is drawn smaller, down to minFontScale of its size; past that floor
    // it breaks onto more lines where the rectangle is tall enough (wrap), and what still does not fit ends
    // in an ellipsis. An empty rectangle, or fit off, draws the text as it is.
    bool fit = true;
    float minFontScale = 0.6f;
    bool wrap = true;

    // Lettered as `from` is: size, alignment, tags, line spacing, face and effects — not its words or colour.
    void CopyLettering(const Text& from) {
        fontSize = from.fontSize;
        alignment = from.alignment;
        richText = from.richText;
        lineSpacing = from.lineSpacing;
        face = from.face;
        effects = from.effects;
        fit = from.fit;
        minFontScale = from.minFontScale;
        wrap = from.wrap;
    }

    // Parsed on demand and cached until text, fontSize or richText change.
    const std::vector<TextLine>& Lines() const;
    // The text without tags, lines joined by '\n' (what a player reads; handy in tests and logs).
    std::string PlainText() const;

    static std::vector<TextLine> Parse(const std::string& text, float fontSize, bool richText = true);

private:
    mutable std::vector<TextLine> lines_;
    mutable std::string parsedText_;
    mutable float parsedSize_ = -1;
    mutable bool parsedRich_ = true;
};
