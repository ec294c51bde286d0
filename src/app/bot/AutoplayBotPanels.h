#pragma once
// The bot's part in what stands in front of the play: an ad it watches to its end; the panels, the gift
// stand and the menu, answered as a player who only wants to play would (the payout collected, tripled
// when an ad can show, chests opened while keys last, reminders "not now", a rating request "later");
// and the find-one levels it takes, by the menu's find control or, at a main level's start, through pause
// and home. Like the bot, it only looks at the game; a press goes through the bot's pointer.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

class Button;

class AutoplayBotPanels {
public:
    // `click` presses a button where a finger would (its centre); false when the button is nowhere on
    // screen. Without `findOneSeed` the bot plays only what the game's own loop brings.
    AutoplayBotPanels(std::function<bool(Button&)> click, std::optional<uint64_t> findOneSeed);

    // Call once a frame in this order, before the bot plays; each is true while what it answers stands in
    // front, and then calls `stopPlaying` before any press of its own.
    bool WatchAd(const std::function<void()>& stopPlaying);
    bool Answer(const std::function<void()>& stopPlaying);

    // A new level began: its tripled payout has not been asked for.
    void LevelStarted() { tripleAsked_ = false; }
    // The find-one level is offered once per level number from the level it opens at: in the menu, or at
    // a main level's start. True when this offer is one the bot takes and has not taken yet.
    bool TakesFindOne();
    // Presses the first enabled, showing button of one of these names.
    bool ClickNamed(std::initializer_list<const char*> names);

private:
    std::function<bool(Button&)> click_;
    int idleFrames_ = 0;

    std::optional<uint64_t> findOneSeed_;
    int findOneOffers_ = 0;
    int offeredAt_ = 0;  // the level number of the last offer
    bool findOneWanted_ = false;

    // The level-complete panel's tripled payout is asked for once per level, so a reward that does not
    // come leaves the plain payout.
    bool tripleAsked_ = false;
};
