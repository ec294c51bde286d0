#pragma once
// How the advertising SDK stand-in behaves: how fast and how often a load is filled, how long an ad plays,
// and what it reports when it ends. Authored in assets/ads.json and overridden per run with
// `--ads key=value,...`. A bad value is reported in one line naming the setting and the setting keeps
// the value it had, so a typo never stops the game.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct AdSdkSettings {
    enum class Verdict { True, False, None };
    enum class CloseReport { Once, Twice, Never };

    // False: no advertising SDK in this run; nothing loads and rewarded controls stay disabled.
    bool enabled = true;
    // Chance that a load is filled (0 … 1); an unfilled load calls OnError with errorCode/errorMessage.
    double fill = 1.0;
    // Seconds from a load request to its result, on the runner's clock.
    double latency = 1.0;
    int errorCode = 20001;
    std::string errorMessage = "no ad to show";
    // Seconds an ad plays before it may be closed with its reward.
    double duration = 15.0;
    // What a rewarded ad watched to its end reports: rewardVerify true, false, or no report at all.
    Verdict verify = Verdict::True;
    // The verdict comes shortly after the close instead of when the video ends.
    bool verifyAfterClose = false;
    // A misbehaving SDK: the verdict is reported a second time shortly after the first, or a verdict
    // comes with the load result, before the ad has been shown at all.
    bool verifyTwice = false;
    bool verifyBeforeShow = false;
    // How often a close is reported: once, twice, or never.
    CloseReport close = CloseReport::Once;
    // A loaded ad that is asked to show never comes on screen (the SDK reports a video error).
    bool showFails = false;
    // An advertised app's download fails halfway.
    bool downloadFails = false;

    // Set by the runner, not by the settings text: a simulated viewer closes every ad at its end
    // (runs without a person), and the seed of the fill draws.
    bool autoClose = false;
    uint64_t seed = 1;

    // Applies the members of an ads.json document. `source` names the file in messages. Text that is
    // not a JSON object leaves every setting as it was.
    void ApplyJson(std::string_view text, const std::string& source, std::vector<std::string>& errors);
    // Applies "key=value,key=value"; `source` names the option in messages.
    void ApplyList(std::string_view list, const std::string& source, std::vector<std::string>& errors);
    // Applies one setting given as text; false with a reason naming it when the key or value is bad.
    bool Set(std::string_view key, std::string_view value, std::string& error);

    // The settings as "key=value,..." in the form ApplyList reads.
    std::string Describe() const;
    static const std::vector<std::string>& Keys();
};
