/*
 * Mirrors a source Text into the Text on its own object, counting toward each new number.
 * LateUpdate notices a change by comparing the source with the last text seen, has Split take the
 * number out, then eases from the shown value to the new one. It runs on unscaled time, so game
 * time standing still does not stop it.
 */
#include "fx/NumberTicker.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

// Only the first run of digits counts: "$120/200" gives "$", 120 and "/200". When it returns false
// the outputs are untouched.
bool NumberTicker::Split(const std::string& text, std::string& before, long long& value, std::string& after) {
    // The first figure outside a rich-text tag: "<size=80%>" is how a smaller sign is written.
    auto first = text.begin();
    for (bool inTag = false; first != text.end(); ++first) {
        if (*first == '<') inTag = true;
        if (!inTag && std::isdigit(static_cast<unsigned char>(*first))) break;
        if (*first == '>') inTag = false;
    }
    if (first == text.end()) return false;
    auto last = first;
    while (last != text.end() && std::isdigit(static_cast<unsigned char>(*last))) ++last;
    // More than a long long holds is not a counter.
    if (last - first > 15) return false;
    before.assign(text.begin(), first);
    after.assign(last, text.end());
    value = std::stoll(std::string(first, last));
    // A minus right before the digits moves into the value, and Show puts it back; in "-$5" it
    // stays in the words.
    if (!before.empty() && before.back() == '-') {
        before.pop_back();
        value = -value;
    }
    return true;
}

void NumberTicker::OnEnable() {
    fresh_ = true;
    seen_.clear();
    LateUpdate();
}

void NumberTicker::Show(const std::string& before, long long value, const std::string& after) {
    auto* text = gameObject->GetComponent<Text>();
    if (!text) return;
    text->text = before + (value < 0 ? "-" : "") + std::to_string(value < 0 ? -value : value) + after;
}

void NumberTicker::LateUpdate() {
    Text* src = source.get();
    auto* own = gameObject->GetComponent<Text>();
    if (!src || !own) return;
    // Lettered as the source is, whatever the builder or a theme set on it since.
    own->CopyLettering(*src);
    own->color = src->color;

    // OnEnable cleared seen_, so a source still empty changes nothing and fresh_ lasts until the
    // first real text.
    if (src->text != seen_) {
        seen_ = src->text;
        std::string before, after;
        long long value = 0;
        if (!Split(seen_, before, value, after)) {
            ticking_ = false;
            own->text = seen_;
        } else {
            const bool jump = fresh_ && !fromZeroOnEnable;
            // A change in mid-count goes on from the number on show.
            from_ = jump ? static_cast<double>(value) : fresh_ ? 0.0 : shown_;
            to_ = static_cast<double>(value);
            before_ = before;
            after_ = after;
            elapsed_ = 0;
            ticking_ = from_ != to_ && duration > 0;
            shown_ = ticking_ ? from_ : to_;
            if (!ticking_) own->text = seen_;
        }
        fresh_ = false;
    }
    if (!ticking_) return;
    elapsed_ += Time::unscaledDeltaTime;
    const float u = std::clamp(elapsed_ / duration, 0.0f, 1.0f);
    // Fast at first, then slowing: halfway from 100 to 200 it is 0.875, shown as 188.
    const float eased = 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);
    shown_ = from_ + (to_ - from_) * static_cast<double>(eased);
    if (u >= 1.0f) {
        ticking_ = false;
        shown_ = to_;
        // Ends on the source's exact text, which keeps details such as leading zeros.
        own->text = seen_;
        return;
    }
    Show(before_, static_cast<long long>(std::llround(shown_)), after_);
}
