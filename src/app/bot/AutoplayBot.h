#pragma once
// Plays the game as a person would, only through scripted pointer input: taps the keys it sees, picks an
// object that fits an open box, drags it onto the box and lets go there; follows the tutorial hand; takes
// the payouts and moves on; leaves a failed level (a find-one level whose time ran out) for the menu.
// Given a seed, it also takes every second find-one level offered (the seed says whether the first), by
// the menu's find control or, at a main level's start, through pause and home.
// It reads the game's state to decide but never moves objects, calls level operations or draws randoms.

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bot/AutoplayBotPowerUps.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class BoxScript;
class Button;
class GameObject;
class LevelController;
class ObjScript;

class AutoplayBot {
public:
    // Without `findOneSeed` the bot plays only what the game's own loop brings.
    explicit AutoplayBot(std::function<void(const std::string&)> report,
                         std::optional<uint64_t> findOneSeed = std::nullopt);
    ~AutoplayBot();

    // Decides this frame's input; call once before each frame.
    void Tick();
    int finishedLevels() const { return finishedLevels_; }
    // Levels that ended without being completed: the level-failed panel came up while they ran.
    int failedLevels() const { return failedLevels_; }
    // The move the bot would make next, for a person's hand to make instead (the browser tests drag by
    // touch): a screen point that picks an object an open box takes, and the point over that box to
    // carry it to. False when there is none now.
    bool SuggestMove(glm::vec2& pick, glm::vec2& drop);

    // The level being played, or else the last one finished.
    struct LevelInfo {
        std::string mode;
        int number = 0;
        // Game time from its start to its end (ended levels).
        double seconds = 0;
        bool running = false;
        // It ended, and not completed.
        bool failed = false;
    };
    LevelInfo level() const {
        return {mode_, levelNumber_, levelEnd_ - levelStart_, levelRunning_, !levelRunning_ && lastFailed_};
    }

private:
    enum class Phase { Idle, Picked, Dragging, Holding, Cooldown, Clicking };

    void TrackLevel();
    // The find-one level is offered once per level number from the level it opens at: in the menu, or at
    // a main level's start. True when this offer is one the bot takes and has not taken yet.
    bool TakesFindOne();
    // While an ad covers the game: waits for its end and closes it, as a viewer who wants the reward does.
    bool WatchAd();
    bool HandlePanels();
    bool ClickButtonNamed(std::initializer_list<const char*> names);
    bool ClickButton(Button& button);
    void Play();
    bool ChooseTarget(Ref<ObjScript>& obj, Ref<BoxScript>& box);
    bool Failed(const Ref<ObjScript>& obj) const;
    void MarkFailed(const Ref<ObjScript>& obj);
    // Taps a key lying free in the area, if a touch can reach one.
    bool TapKey();
    // A screen point where a touch picks `obj` by the finger's own rule (topmost "obj" under the
    // pointer), if there is one.
    bool PickPointFor(const ObjScript& obj, glm::vec2& screen) const;
    // Where to put down an object that no open box takes: a free corner away from the next target.
    glm::vec3 SetAsideSpot(glm::vec3 from) const;
    void FinishLevel(bool coinsKnown);
    void FailLevel();
    // "<mode> level <n> objects <count> boxes <count> seconds <s>", the start of a level's report line.
    std::string LevelLine() const;
    // " money M keys K ended T": held at the level's start, and the game time it ended at.
    std::string WalletAndEnd() const;
    Ref<BoxScript> OpenBoxFor(int kind) const;
    // The standing open box a magnet fills best: the one lacking most that the loose objects can fill.
    Ref<BoxScript> BoxForMagnet() const;
    bool ChooseMagnet(Ref<ObjScript>& obj, Ref<BoxScript>& box) const;
    // "in <mode> level <n> at <seconds> s", for the power-up lines.
    std::string Where() const;
    // The screen point whose carry target lands at world (x, z).
    glm::vec2 ScreenForCarry(float x, float z) const;
    // Where the carried object goes while the pointer rests on `screen`, kept inside the area.
    glm::vec3 CarryGoalAt(glm::vec2 screen) const;
    void Press(glm::vec2 screen);
    void Move(glm::vec2 screen);
    void ReleasePointer();

    std::function<void(const std::string&)> report_;
    AutoplayBotPowerUps powerUps_;
    // The level controller the bot listens to, and whether it said a level ended since the last look.
    Ref<LevelController> heardFrom_;
    Event<>::Subscription levelCompleted_;
    bool completionHeard_ = false;

    Phase phase_ = Phase::Idle;
    int phaseFrames_ = 0;
    bool pointerDown_ = false;
    glm::vec2 pointer_{0.0f};
    glm::vec2 dragFrom_{0.0f};
    glm::vec2 dragTo_{0.0f};
    glm::vec3 carryGoal_{0.0f};
    Ref<ObjScript> target_;
    Ref<BoxScript> box_;
    Ref<GameObject> released_;
    // Objects the bot could not pick up, skipped until everything has been tried once. Handles, not
    // addresses: an object made later at a freed one's address is not taken for it, which would make the
    // bot's choices depend on the allocator (and differ between builds).
    std::vector<Ref<ObjScript>> failed_;
    int idleFrames_ = 0;

    // Level bookkeeping for the report line.
    bool levelRunning_ = false;
    std::string mode_;
    int levelNumber_ = 0;
    size_t objects_ = 0;
    std::vector<Ref<BoxScript>> boxesSeen_;
    int boxCount_ = 0;
    bool awaitingPayout_ = false;
    double levelStart_ = 0;
    double levelEnd_ = 0;
    // What the player held when the level began, for the report line.
    int moneyAtStart_ = 0;
    int keysAtStart_ = 0;
    int keysSeen_ = 0;
    int finishedLevels_ = 0;
    int failedLevels_ = 0;
    bool lastFailed_ = false;

    std::optional<uint64_t> findOneSeed_;
    int findOneOffers_ = 0;
    int offeredAt_ = 0;  // the level number of the last offer
    bool findOneWanted_ = false;

    // The level-complete panel's tripled payout is asked for once per level, so a reward that does not
    // come leaves the plain payout.
    bool tripleAsked_ = false;
};
