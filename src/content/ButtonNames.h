#pragma once
// The object names of the buttons that the autoplay bot finds and presses by name, as a player finds them
// by sight: the content names its buttons with these, and the bot looks for these.

namespace content::buttonName {
// The start and level-end panels.
inline constexpr char kPlay[] = "PlayButton";
inline constexpr char kFindOne[] = "FindOneButton";
inline constexpr char kTriple[] = "TripleButton";
inline constexpr char kCollect[] = "CollectButton";
inline constexpr char kContinue[] = "ContinueButton";
inline constexpr char kNoThanks[] = "NoThanksButton";
inline constexpr char kDone[] = "DoneButton";
inline constexpr char kChest[] = "Chest";
// The questions, the pause panel and the panels with a close control.
inline constexpr char kHome[] = "HomeButton";
inline constexpr char kLater[] = "LaterButton";
inline constexpr char kNotNow[] = "NotNowButton";
inline constexpr char kClose[] = "CloseButton";
inline constexpr char kPause[] = "PauseBtn";
// The ad overlay and the banner.
inline constexpr char kAdClose[] = "AdCloseButton";
inline constexpr char kAdBannerDislike[] = "AdBannerDislike";
// The power-up offers.
inline constexpr char kMagnet[] = "MagnetButton";
inline constexpr char kBomb[] = "BombButton";
inline constexpr char kHelper[] = "HelperButton";
}  // namespace content::buttonName
