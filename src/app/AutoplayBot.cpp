/*
 * Plays the game through simulated touches. Tick runs once a frame: it first notes level starts
 * and finishes, then either taps a button on an open panel or moves the current drag on by one
 * step. A drag goes through Idle, Picked, Dragging, Holding and Cooldown, with phaseFrames_
 * counting the frames of the current phase; a tap goes from Clicking to Cooldown. Both paths share
 * one pointer, so a panel that opens in mid-drag makes the bot let go first.
 */
#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level/BoxInputDetector.h"
#include "level/BoxScript.h"
#include "level/CatchObject.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "powerups/HandScript.h"
#include "screens/WindowManager.h"
#include "state/GameMaster.h"

namespace {
constexpr int kDragFrames = 12;
// At 60 frames a second the drag takes 0.2 s, and the carried object then has 1.5 s to catch up
// with the pointer before it is let go anyway.
constexpr int kMaxHoldFrames = 90;
constexpr int kCooldownFrames = 12;
// Where the carried object is let go: the far part of the area, from where the release throws it on.
constexpr float kReleaseZ = 6.5f;
constexpr float kArriveDistance = 0.35f;

LevelController* LC() { return LevelController::_Instance.get(); }
// Searches the world on every call and can give null, so callers check the result.
CatchObject* Catcher() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->world().FindObjectOfType<CatchObject>() : nullptr;
}
// Tells whether an object can still be picked up. A kinematic Rigidbody rules it out, a missing
// one does not, and the position limits skip objects that left the area: one at x = 5.5 is passed
// over.
bool Free(const ObjScript& o) {
    if (o.isDone || !o.gameObject->CompareTag("obj") || !o.gameObject->activeInHierarchy()) return false;
    auto* rb = o.gameObject->GetComponent<Rigidbody>();
    if (rb && rb->isKinematic) return false;
    const glm::vec3 p = o.transform->position();
    return std::fabs(p.x) <= 5.2f && std::fabs(p.z) <= 8.2f && p.y > -1.0f;
}
// A box takes drops once it stands in the row: boxes of a batch wait beside the area until the whole
// batch has been made, then slide in.
bool Ready(const BoxScript& b) {
    Engine* e = Engine::CurrentOrNull();
    CatchObject* catcher = Catcher();
    if (b.isDone || !b.boxInput || !e || !catcher || e->tweens().IsTweening(b.transform)) return false;
    // The margin of 1 accepts a box standing slightly outside the catcher's range; Play clamps the
    // drop point back into it.
    const float x = b.transform->position().x;
    return x >= catcher->xMin - 1 && x <= catcher->xMax + 1;
}
std::string ModeName(const LevelController& lc) {
    if (lc.bonusLevel) return "bonus";
    if (lc.juiceLevel) return "juice";
    if (lc.findOne) return "findone";
    return "main";
}
}  // namespace

AutoplayBot::AutoplayBot(std::function<void(const std::string&)> report)
    : report_(std::move(report)), log_(std::make_unique<LogCapture>()) {}

AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::Press(glm::vec2 screen) {
    ScriptedInput::PointerDown(screen);
    pointerDown_ = true;
    pointer_ = screen;
}

void AutoplayBot::Move(glm::vec2 screen) {
    ScriptedInput::PointerMove(screen);
    pointer_ = screen;
}

// Lifts the pointer where it was last pressed or moved to. Without a press it sends nothing, so
// callers need not check first.
void AutoplayBot::ReleasePointer() {
    if (pointerDown_) ScriptedInput::PointerUp(pointer_);
    pointerDown_ = false;
}

void AutoplayBot::Tick() {
    // Comes before the early returns below, so that a finish logged while a panel or a tap is
    // being handled is still counted.
    TrackLevel();
    // The press went out in the previous Tick; lifting it only now puts down and up in different
    // frames.
    if (phase_ == Phase::Clicking) {
        ReleasePointer();
        phase_ = Phase::Cooldown;
        phaseFrames_ = 0;
        return;
    }
    if (HandlePanels()) return;
    Play();
}

void AutoplayBot::TrackLevel() {
    LevelController* lc = LC();
    if (!lc) return;
    if (lc->isGameStarted && !levelRunning_) {
        levelRunning_ = true;
        mode_ = ModeName(*lc);
        levelNumber_ = GameMaster::level;
        objects_ = 0;
        boxesSeen_.clear();
        levelStart_ = Time::timeAsDouble;
    }
    if (levelRunning_) {
        // Keeps the largest count seen, since the list can grow or shrink during the level. Boxes
        // are gathered in a set, so one that stays listed for many frames counts once.
        objects_ = std::max(objects_, lc->allObjects.size());
        for (const auto& b : lc->boxes)
            if (b) boxesSeen_.insert(b.get());
    }
    const auto lines = log_->lines();
    // logSeen_ is the index of the first unread line, so each finish is reported once. The log
    // line is the only sign of a finish used here.
    for (; logSeen_ < lines.size(); ++logSeen_) {
        if (lines[logSeen_].text != "Level Complete" || !levelRunning_) continue;
        levelRunning_ = false;
        ++finishedLevels_;
        char line[200];
        // Gives a line such as "main level 12 objects 90 boxes 6 seconds 41.3 coins 55", with the
        // seconds in game time.
        std::snprintf(line, sizeof line, "%s level %d objects %zu boxes %zu seconds %.1f coins %d", mode_.c_str(),
                      levelNumber_, objects_, boxesSeen_.size(), Time::timeAsDouble - levelStart_, GameMaster::sessionCoin);
        report_(line);
    }
    // Every line has been read by now, so none is lost. The index must go back to 0 together with
    // the log, or new lines would be skipped until the log had grown past the old index.
    if (lines.size() > 4096) {
        log_->Clear();
        logSeen_ = 0;
    }
}

// Presses the first interactable button, in the world's order, whose name is in the list; the
// order of the names gives no priority. True means the pointer is down and the next Tick lifts it.
bool AutoplayBot::ClickButtonNamed(std::initializer_list<const char*> names) {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return false;
    for (Button* b : e->world().FindObjectsOfType<Button>()) {
        if (!b->interactable) continue;
        const std::string& n = b->gameObject->name;
        if (std::none_of(names.begin(), names.end(), [&](const char* want) { return n == want; })) continue;
        auto* rect = dynamic_cast<RectTransform*>(b->transform);
        Canvas* canvas = rect ? Canvas::Of(*rect) : nullptr;
        if (!canvas) continue;
        // The corners are read right after a layout pass, so the press uses the button's current
        // place.
        canvas->UpdateLayout();
        const auto corners = canvas->ScreenCorners(*rect);
        Press((corners[0] + corners[2]) * 0.5f);
        phase_ = Phase::Clicking;
        return true;
    }
    return false;
}

// True means a panel or the stand has the screen and Play must not run this frame, even when
// nothing was tapped.
bool AutoplayBot::HandlePanels() {
    WindowManager* wm = WindowManager::_Instance.get();
    const bool panelOpen = wm && wm->isWindowOpen;
    Camera* main = Camera::main();
    const bool standShown = !main || !main->gameObject->activeInHierarchy();
    if (!panelOpen && !standShown) return false;
    if (pointerDown_) ReleasePointer();
    phase_ = Phase::Idle;
    // Play sets this counter back to 0, so a panel that opens during play gets its first tap on
    // the 30th frame, and further attempts follow at the same spacing.
    if (++idleFrames_ % 30 != 0) return true;  // give panels time to pop in
    // Collect the plain payout, open chests while keys last, then leave; leave the gift stand.
    if (GameMaster::keyCount > 0 && ClickButtonNamed({"Chest"})) return true;
    ClickButtonNamed({"CollectButton", "ContinueButton", "NoThanksButton", "DoneButton", "CloseButton"});
    return true;
}

Ref<BoxScript> AutoplayBot::OpenBoxFor(int kind) const {
    LevelController* lc = LC();
    if (!lc) return nullptr;
    for (const auto& b : lc->boxes)
        if (b && Ready(*b) && static_cast<int>(b->model) == kind) return b;
    return nullptr;
}

// Picks an object and a ready box of its kind. While the hand is shown its own pair is the only
// choice: if that is not ready the bot waits instead of falling back to the search.
bool AutoplayBot::ChooseTarget(Ref<ObjScript>& obj, Ref<BoxScript>& box) {
    LevelController* lc = LC();
    if (!lc) return false;
    if (lc->hand && lc->hand->gameObject->activeInHierarchy()) {
        obj = lc->hand->obj;
        box = lc->hand->box;
        return obj && box && Free(*obj) && Ready(*box);
    }
    ObjScript* best = nullptr;
    BoxScript* bestBox = nullptr;
    for (const auto& b : lc->boxes) {
        if (!b || !Ready(*b)) continue;
        for (const auto& o : lc->allObjects) {
            if (!o || o->objName != b->model || !Free(*o) || failed_.count(o.get())) continue;
            // The highest one is the one a touch reaches.
            if (!best || o->transform->position().y > best->transform->position().y) {
                best = o.get();
                bestBox = b.get();
            }
        }
    }
    if (!best) {
        failed_.clear();  // everything was tried once; the pile has moved since
        return false;
    }
    obj = best;
    box = bestBox;
    return true;
}

// Carry height falls linearly with depth: yMaxSize at zMax, yMaxSize - ySize / 2 halfway, yMaxSize
// - ySize at zMin. Projecting a point at another height would put the pointer beside the intended
// x and z.
glm::vec2 AutoplayBot::ScreenForCarry(float x, float z) const {
    Camera* cam = Camera::main();
    CatchObject* catcher = Catcher();
    if (!cam || !catcher) return {0, 0};
    // The carry target lies under the pointer at the carry height of that depth.
    const float height = catcher->yMaxSize - (catcher->zMax - z) / (catcher->zMax - catcher->zMin) * catcher->ySize;
    return glm::vec2(cam->WorldToScreenPoint({x, height, z}));
}

void AutoplayBot::Play() {
    idleFrames_ = 0;
    LevelController* lc = LC();
    CatchObject* catcher = Catcher();
    Camera* cam = Camera::main();
    if (!lc || !catcher || !cam) return;
    // Counted before the switch, so a phase entered with 0 sees 1 on its first frame.
    ++phaseFrames_;
    switch (phase_) {
        case Phase::Idle: {
            Ref<ObjScript> obj;
            Ref<BoxScript> box;
            if (!lc->isGameStarted || !ChooseTarget(obj, box)) return;
            target_ = obj;
            box_ = box;
            dragFrom_ = glm::vec2(cam->WorldToScreenPoint(obj->transform->position()));
            Press(dragFrom_);
            phase_ = Phase::Picked;
            phaseFrames_ = 0;
            return;
        }
        case Phase::Picked: {
            GameObject* carried = catcher->currentObj.get();
            if (!carried) {
                // The touch caught nothing. ChooseTarget skips this object until it runs out of
                // candidates and clears the set, so the bot does not keep pressing the same spot.
                if (target_) failed_.insert(target_.get());
                ReleasePointer();
                phase_ = Phase::Cooldown;
                phaseFrames_ = 0;
                return;
            }
            // A touch takes the topmost object under the finger; carry whatever came up to its own box.
            ObjScript* got = carried->GetComponent<ObjScript>();
            Ref<BoxScript> box = got ? OpenBoxFor(static_cast<int>(got->objName)) : Ref<BoxScript>();
            if (box) {
                box_ = box;
                const glm::vec3 bp = box->transform->position();
                carryGoal_ = {std::clamp(bp.x, catcher->xMin, catcher->xMax), 0, kReleaseZ};
            } else {
                // Nothing open takes it: put it back at the near side, off the pile.
                box_ = nullptr;
                // Halving x moves the object towards the middle: from x = 4 it goes to x = 2.
                carryGoal_ = {carried->transform->position().x * 0.5f, 0, -5.5f};
            }
            dragTo_ = ScreenForCarry(carryGoal_.x, carryGoal_.z);
            phase_ = Phase::Dragging;
            phaseFrames_ = 0;
            return;
        }
        case Phase::Dragging: {
            // u runs from 1/12 on the first frame to 1 on the twelfth, which is when holding
            // begins.
            const float u = std::min(1.0f, static_cast<float>(phaseFrames_) / kDragFrames);
            Move(dragFrom_ + (dragTo_ - dragFrom_) * u);
            if (u >= 1) {
                phase_ = Phase::Holding;
                phaseFrames_ = 0;
            }
            return;
        }
        case Phase::Holding: {
            GameObject* carried = catcher->currentObj.get();
            const bool arrived =
                carried && glm::length(glm::vec2(carried->transform->position().x - carryGoal_.x,
                                                 carried->transform->position().z - carryGoal_.z)) < kArriveDistance;
            // Lets go when the object has arrived, when it is no longer carried, or when time runs
            // out, so an object that cannot reach its goal does not stall the bot.
            if (!carried || arrived || phaseFrames_ > kMaxHoldFrames) {
                ReleasePointer();
                phase_ = Phase::Cooldown;
                phaseFrames_ = 0;
            }
            return;
        }
        case Phase::Cooldown:
            if (phaseFrames_ >= kCooldownFrames) {
                phase_ = Phase::Idle;
                phaseFrames_ = 0;
            }
            return;
        // Tick deals with this phase before Play is reached.
        case Phase::Clicking:
            return;
    }
}
