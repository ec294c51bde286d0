#pragma once
// Shows a number text counting toward its new value instead of jumping. The game writes the final text
// into `source` (which stays hidden, so whoever reads it reads the real value); the Text on this object
// shows the same words, lettered as the source is, with the number rolling from the value it showed to
// the new one over `duration` seconds of real time.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Text;

class NumberTicker : public Component {
public:
    Ref<Text> source;
    float duration = 0.6f;
    // Count up from 0 each time the object is enabled (a payout shown as it opens); otherwise a newly
    // enabled ticker shows the value at once.
    bool fromZeroOnEnable = false;

    void OnEnable() override;
    void LateUpdate() override;

    // The text's number, with what stands before and after it; false when it has none.
    static bool Split(const std::string& text, std::string& before, long long& value, std::string& after);

private:
    void Show(const std::string& before, long long value, const std::string& after);
    std::string seen_;
    std::string before_, after_;
    double from_ = 0, to_ = 0, shown_ = 0;
    float elapsed_ = 0;
    bool ticking_ = false;
    bool fresh_ = true;
};
