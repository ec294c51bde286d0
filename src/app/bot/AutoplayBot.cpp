#include "app/bot/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "content/ButtonNames.h"
#include "content/PlayArea.h"
#include "level/BoxInputDetector.h"
#include "level/BoxScript.h"
#include "level/CatchObject.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/android/AdSdk.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "powerups/HandScript.h"
#include "screens/WindowManager.h"
#include "state/GameMaster.h"

namespace {
namespace buttonName = content::buttonName;
constexpr int kDragFrames = 12;
constexpr int kMaxHoldFrames = 90;
constexpr int kCooldownFrames = 12;
constexpr int kMaxSettleFrames = 120;
constexpr float kArriveDistance = 0.35f;
// How far past the walls an object still counts as lying in the area (one pressed against a wall).
constexpr float kLooseMargin = 0.2f;
// Where on a box the finger comes to rest: a little above the middle of its floor.
constexpr float kAimAboveBox = 0.5f;

// The level being played; null while the game scene is not loaded.
LevelController* TheLevelController() {
    return LevelController::_Instance.get();
}
CatchObject* Catcher() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->world().FindObjectOfType<CatchObject>() : nullptr;
}
bool Free(const ObjScript& o) {
    if (o.isDone || !o.gameObject->CompareTag("obj") || !o.gameObject->activeInHierarchy()) return false;
    auto* rb = o.gameObject->GetComponent<Rigidbody>();
    if (rb && rb->isKinematic) return false;
    const glm::vec3 p = o.transform->position();
    return std::fabs(p.x) <= content::kAreaHalfWidth + kLooseMargin &&
           std::fabs(p.z) <= content::kAreaHalfDepth + kLooseMargin && p.y > -1.0f;
}
// A box takes drops once it stands in the row: boxes of a batch wait beside the area until the whole
// batch has been made, then slide in.
bool Ready(const BoxScript& b) {
    Engine* e = Engine::CurrentOrNull();
    CatchObject* catcher = Catcher();
    if (b.isDone || !b.boxInput || !e || !catcher || e->tweens().IsTweening(b.transform)) return false;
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

AutoplayBot::AutoplayBot(std::function<void(const std::string&)> report, std::optional<uint64_t> findOneSeed)
    : report_(std::move(report)), powerUps_(report_), findOneSeed_(findOneSeed) {}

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

void AutoplayBot::ReleasePointer() {
    if (pointerDown_) ScriptedInput::PointerUp(pointer_);
    pointerDown_ = false;
}

void AutoplayBot::Tick() {
    TrackLevel();
    powerUps_.Watch(Where());
    if (phase_ == Phase::Clicking) {
        ReleasePointer();
        phase_ = Phase::Cooldown;
        phaseFrames_ = 0;
        return;
    }
    if (WatchAd()) return;
    if (HandlePanels()) return;
    Play();
}

void AutoplayBot::TrackLevel() {
    // A key goes only into a chest: each one spent is a chest opened.
    for (; keysSeen_ > GameMaster::keyCount && keysSeen_ > 0; --keysSeen_)
        report_("chest opened after " + mode_ + " level " + std::to_string(levelNumber_));
    keysSeen_ = GameMaster::keyCount;
    LevelController* lc = TheLevelController();
    if (!lc) return;
    if (heardFrom_ != lc) {  // a new scene, a new level controller
        heardFrom_ = lc;
        levelCompleted_ = lc->levelCompleted.Subscribe([this] { completionHeard_ = true; });
    }
    WindowManager* wm = WindowManager::_Instance.get();
    // The level-failed panel ends the level; the bot leaves it for the menu, and the next start is a new
    // level.
    const bool failedShown = wm && wm->levelFailedPanel && wm->levelFailedPanel->activeInHierarchy();
    if (lc->isGameStarted && !levelRunning_ && !failedShown) {
        if (awaitingPayout_) FinishLevel(false);
        levelRunning_ = true;
        lastFailed_ = false;
        tripleAsked_ = false;
        mode_ = ModeName(*lc);
        levelNumber_ = GameMaster::level;
        objects_ = 0;
        boxesSeen_.clear();
        boxCount_ = 0;
        levelStart_ = Time::timeAsDouble;
        moneyAtStart_ = GameMaster::coin;
        keysAtStart_ = GameMaster::keyCount;
    }
    if (levelRunning_) {
        objects_ = std::max(objects_, lc->allObjects.size());
        std::erase_if(boxesSeen_, [](const Ref<BoxScript>& b) { return !b; });
        for (const auto& b : lc->boxes) {
            if (!b || std::find(boxesSeen_.begin(), boxesSeen_.end(), b) != boxesSeen_.end()) continue;
            boxesSeen_.push_back(b);
            ++boxCount_;
        }
    }
    if (std::exchange(completionHeard_, false) && levelRunning_) {
        levelRunning_ = false;
        awaitingPayout_ = true;
        levelEnd_ = Time::timeAsDouble;
    } else if (levelRunning_ && !lc->isGameStarted && !failedShown) {
        // Left for the menu before its end (for a find-one level): not finished, nothing to report.
        levelRunning_ = false;
    }
    if (levelRunning_ && failedShown) FailLevel();
    // The level pays what its boxes earned once the level-complete panel offers it; every box has
    // left and paid in by then.
    if (awaitingPayout_ && wm && wm->levelCompletePanel && wm->levelCompletePanel->activeInHierarchy())
        FinishLevel(true);
}

std::string AutoplayBot::LevelLine() const {
    char line[160];
    std::snprintf(line, sizeof line, "%s level %d objects %zu boxes %d seconds %.1f", mode_.c_str(),
                  levelNumber_, objects_, boxCount_, levelEnd_ - levelStart_);
    return line;
}

std::string AutoplayBot::WalletAndEnd() const {
    char tail[96];
    std::snprintf(tail, sizeof tail, " money %d keys %d ended %.1f", moneyAtStart_, keysAtStart_, levelEnd_);
    return tail;
}

void AutoplayBot::FinishLevel(bool coinsKnown) {
    awaitingPayout_ = false;
    ++finishedLevels_;
    LevelController* lc = TheLevelController();
    std::string line = LevelLine();
    if (coinsKnown) {
        const int coins = lc && lc->findOne ? lc->findOneMoney : GameMaster::sessionCoin;
        line += " coins " + std::to_string(coins);
    }
    if (mode_ == "findone") line += " found";
    report_(line + WalletAndEnd());
}

void AutoplayBot::FailLevel() {
    levelRunning_ = false;
    lastFailed_ = true;
    levelEnd_ = Time::timeAsDouble;
    ++failedLevels_;
    report_(LevelLine() + " failed" + WalletAndEnd());
}

bool AutoplayBot::ClickButton(Button& button) {
    auto* rect = dynamic_cast<RectTransform*>(button.transform);
    Canvas* canvas = rect ? Canvas::Of(*rect) : nullptr;
    if (!canvas) return false;
    canvas->UpdateLayout();
    const auto corners = canvas->ScreenCorners(*rect);
    Press((corners[0] + corners[2]) * 0.5f);
    phase_ = Phase::Clicking;
    return true;
}

bool AutoplayBot::ClickButtonNamed(std::initializer_list<const char*> names) {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return false;
    for (Button* b : e->world().FindObjectsOfType<Button>()) {
        if (!b->interactable || !b->gameObject->activeInHierarchy()) continue;
        const std::string& n = b->gameObject->name;
        if (std::none_of(names.begin(), names.end(), [&](const char* want) { return n == want; })) continue;
        if (ClickButton(*b)) return true;
    }
    return false;
}

bool AutoplayBot::WatchAd() {
    const AdSdk* sdk = AdSdk::Current();
    const AdScreen screen = sdk ? sdk->Screen() : AdScreen{};
    if (!screen.showing()) return false;
    if (pointerDown_) ReleasePointer();
    phase_ = Phase::Idle;
    // To its end: the close control comes when the reward is earned.
    if (screen.closable) ClickButtonNamed({buttonName::kAdClose});
    return true;
}

std::string AutoplayBot::Where() const {
    LevelController* lc = TheLevelController();
    if (!lc || !lc->isGameStarted) return "in the menu";
    char line[96];
    std::snprintf(line, sizeof line, "in %s level %d at %.1f s", ModeName(*lc).c_str(), GameMaster::level,
                  Time::timeAsDouble - levelStart_);
    return line;
}

bool AutoplayBot::HandlePanels() {
    WindowManager* wm = WindowManager::_Instance.get();
    // The level-complete panel waits for its payout even when a request over it was closed and took the
    // window flag down with it.
    const bool completeShown = wm && wm->levelCompletePanel && wm->levelCompletePanel->activeInHierarchy();
    const bool panelOpen = (wm && wm->isWindowOpen) || completeShown;
    Camera* main = Camera::main();
    const bool standShown = !main || !main->gameObject->activeInHierarchy();
    // The start panel is the first screen past level 1 and after leaving a level to the menu.
    LevelController* lc = TheLevelController();
    const bool inMenu =
        wm && wm->startPanel && wm->startPanel->activeInHierarchy() && lc && !lc->isGameStarted;
    if (!panelOpen && !standShown && !inMenu) return false;
    if (pointerDown_) ReleasePointer();
    phase_ = Phase::Idle;
    if (++idleFrames_ % 30 != 0) return true;  // give panels time to pop in
    // Collect the payout (tripled when an ad can show), open chests while keys last, then leave; leave the
    // gift stand; a question about reminders is answered "not now", and a rating request "later", as a player
    // who only wants to play would.
    if (findOneWanted_ && wm && wm->pausePanel && wm->pausePanel->activeInHierarchy() &&
        ClickButtonNamed({buttonName::kHome}))
        return true;
    // The rating request stands over the level-complete panel: it goes first.
    if (ClickButtonNamed({buttonName::kLater})) return true;
    if (GameMaster::keyCount > 0 && ClickButtonNamed({buttonName::kChest})) return true;
    // The tripled payout when an ad can show (its control is enabled only then); once per level, so a
    // reward that does not come leaves the plain payout.
    if (completeShown && !tripleAsked_ && ClickButtonNamed({buttonName::kTriple})) {
        tripleAsked_ = true;
        return true;
    }
    if (ClickButtonNamed({buttonName::kCollect, buttonName::kContinue, buttonName::kNoThanks,
                          buttonName::kDone, buttonName::kClose, buttonName::kNotNow}))
        return true;
    if (inMenu && !panelOpen) {
        if (TakesFindOne() && ClickButtonNamed({buttonName::kFindOne})) {
            findOneWanted_ = false;
            return true;
        }
        ClickButtonNamed({buttonName::kPlay});
    }
    return true;
}

bool AutoplayBot::TakesFindOne() {
    if (!findOneSeed_) return false;
    // The find control opens at this level; the bot knows it as a player knows the menu.
    constexpr int kFindOneOpens = 5;
    if (GameMaster::level < kFindOneOpens) return false;
    if (offeredAt_ != GameMaster::level) {
        offeredAt_ = GameMaster::level;
        ++findOneOffers_;
        findOneWanted_ = (static_cast<uint64_t>(findOneOffers_) + *findOneSeed_) % 2 == 0;
    }
    return findOneWanted_;
}

Ref<BoxScript> AutoplayBot::BoxForMagnet() const {
    LevelController* lc = TheLevelController();
    if (!lc) return nullptr;
    Ref<BoxScript> best;
    int bestScore = -1;
    for (const auto& b : lc->boxes) {
        if (!b || !Ready(*b)) continue;
        const int need = b->maxCount - b->currentCount;
        int loose = 0;
        for (const auto& o : lc->allObjects)
            if (o && o->objName == b->model && Free(*o)) ++loose;
        // A box the pile can fill comes first, then the one that lacks most.
        const int score = (loose >= need ? 1000 : 0) + std::min(need, loose);
        if (score > bestScore) {
            best = b;
            bestScore = score;
        }
    }
    return best;
}

bool AutoplayBot::ChooseMagnet(Ref<ObjScript>& obj, Ref<BoxScript>& box) const {
    LevelController* lc = TheLevelController();
    if (!lc) return false;
    for (const auto& o : lc->addedObjects) {
        glm::vec2 point;
        if (!o || o->objName != Models::Magnet || !Free(*o) || !PickPointFor(*o, point)) continue;
        box = BoxForMagnet();
        if (!box) return false;
        obj = o;
        return true;
    }
    return false;
}

Ref<BoxScript> AutoplayBot::OpenBoxFor(int kind) const {
    LevelController* lc = TheLevelController();
    if (!lc) return nullptr;
    for (const auto& b : lc->boxes)
        if (b && Ready(*b) && static_cast<int>(b->model) == kind) return b;
    return nullptr;
}

bool AutoplayBot::PickPointFor(const ObjScript& obj, glm::vec2& screen) const {
    Camera* cam = Camera::main();
    CatchObject* catcher = Catcher();
    if (!cam || !catcher) return false;
    LevelController* lc = TheLevelController();
    HandScript* hand = lc ? lc->hand.get() : nullptr;
    const bool handShows = hand && hand->gameObject->activeInHierarchy();
    const glm::vec3 c = obj.transform->position();
    const float r = 0.15f;
    for (const glm::vec3 offset : {glm::vec3(0), glm::vec3(r, 0, 0), glm::vec3(-r, 0, 0), glm::vec3(0, 0, r),
                                   glm::vec3(0, 0, -r), glm::vec3(0, r, 0)}) {
        const glm::vec2 point(cam->WorldToScreenPoint(c + offset));
        // A touch there would press a control (an object thrown far, seen under the top bar).
        if (EventSystem::IsPointerOverUIObject(point)) continue;
        const GameObject* top = nullptr;
        for (const RaycastHit& hit : Physics::RaycastAll(cam->ScreenPointToRay(point), 1000.0f)) {
            if (!hit.collider || hit.collider->transform == catcher->transform) continue;
            GameObject* go = hit.collider->gameObject;
            if (!go->CompareTag("obj")) continue;
            if (handShows && !(hand->obj && hand->obj->gameObject == go)) continue;
            if (!top || go->transform->position().y > top->transform->position().y) top = go;
        }
        if (top == obj.gameObject && !EventSystem::IsPointerOverUIObject(point)) {
            screen = point;
            return true;
        }
    }
    return false;
}

bool AutoplayBot::SuggestMove(glm::vec2& pick, glm::vec2& drop) {
    LevelController* lc = TheLevelController();
    Camera* cam = Camera::main();
    Ref<ObjScript> obj;
    Ref<BoxScript> box;
    if (!lc || !cam || !lc->isGameStarted || !ChooseTarget(obj, box) || !PickPointFor(*obj, pick))
        return false;
    // Onto the box itself, as the bot's own drag goes.
    drop = glm::vec2(cam->WorldToScreenPoint(box->transform->position() + glm::vec3(0, kAimAboveBox, 0)));
    return true;
}

bool AutoplayBot::Failed(const Ref<ObjScript>& obj) const {
    return std::find(failed_.begin(), failed_.end(), obj) != failed_.end();
}

void AutoplayBot::MarkFailed(const Ref<ObjScript>& obj) {
    // A destroyed entry reads as null, so it can never stand for a new object made where it lay.
    std::erase_if(failed_, [](const Ref<ObjScript>& o) { return !o; });
    if (obj && !Failed(obj)) failed_.push_back(obj);
}

bool AutoplayBot::ChooseTarget(Ref<ObjScript>& obj, Ref<BoxScript>& box) {
    LevelController* lc = TheLevelController();
    if (!lc) return false;
    if (lc->hand && lc->hand->gameObject->activeInHierarchy()) {
        obj = lc->hand->obj;
        box = lc->hand->box;
        return obj && box && Free(*obj) && Ready(*box);
    }
    if (ChooseMagnet(obj, box)) return true;
    std::vector<std::pair<ObjScript*, BoxScript*>> candidates;
    for (const auto& b : lc->boxes) {
        if (!b || !Ready(*b)) continue;
        for (const auto& o : lc->allObjects)
            if (o && o->objName == b->model && Free(*o) && !Failed(o))
                candidates.emplace_back(o.get(), b.get());
    }
    if (candidates.empty()) {
        failed_.clear();  // everything was tried once; the pile has moved since
        return false;
    }
    // The highest ones are the ones a touch reaches; take the first that nothing covers, else the
    // highest, whose cover then comes up first and is put aside.
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.first->transform->position().y > b.first->transform->position().y;
    });
    for (const auto& [o, b] : candidates) {
        glm::vec2 point;
        if (!PickPointFor(*o, point)) continue;
        obj = o;
        box = b;
        return true;
    }
    obj = candidates.front().first;
    box = candidates.front().second;
    return true;
}

glm::vec3 AutoplayBot::SetAsideSpot(glm::vec3 from) const {
    // The near half of the area, where nothing is thrown; the spot farthest from where the pick was.
    glm::vec3 best(0, 0, -6.5f);
    float bestDistance = -1;
    for (const glm::vec3 spot : {glm::vec3(-4, 0, -6.5f), glm::vec3(4, 0, -6.5f), glm::vec3(-4, 0, -2.5f),
                                 glm::vec3(4, 0, -2.5f), glm::vec3(0, 0, -6.5f)}) {
        // Not under the interface (the banner along the bottom edge), where no finger could reach it again.
        Camera* cam = Camera::main();
        if (cam && EventSystem::IsPointerOverUIObject(glm::vec2(cam->WorldToScreenPoint(spot)))) continue;
        const float d = glm::length(glm::vec2(spot.x - from.x, spot.z - from.z));
        if (d > bestDistance) {
            best = spot;
            bestDistance = d;
        }
    }
    return best;
}

glm::vec3 AutoplayBot::CarryGoalAt(glm::vec2 screen) const {
    CatchObject* catcher = Catcher();
    if (!catcher) return glm::vec3(0.0f);
    glm::vec3 p(0, 0, catcher->zMax);
    float along = 0;
    catcher->CarrySurfacePoint(screen, p, along);
    p.x = std::clamp(p.x, catcher->xMin, catcher->xMax);
    p.z = std::clamp(p.z, catcher->zMin, catcher->zMax);
    return p;
}

bool AutoplayBot::TapKey() {
    LevelController* lc = TheLevelController();
    if (!lc) return false;
    for (const auto& o : lc->addedObjects) {
        if (!o || o->objName != Models::Key || !Free(*o)) continue;
        glm::vec2 point;
        if (!PickPointFor(*o, point)) continue;
        // A touch on a key collects it at once; the pointer comes up with the next frame.
        Press(point);
        phase_ = Phase::Clicking;
        return true;
    }
    return false;
}

glm::vec2 AutoplayBot::ScreenForCarry(float x, float z) const {
    Camera* cam = Camera::main();
    CatchObject* catcher = Catcher();
    if (!cam || !catcher) return {0, 0};
    // The carry target lies under the pointer at the carry height of that depth.
    return glm::vec2(cam->WorldToScreenPoint({x, catcher->CarryHeightAt(z), z}));
}

void AutoplayBot::Play() {
    idleFrames_ = 0;
    LevelController* lc = TheLevelController();
    CatchObject* catcher = Catcher();
    Camera* cam = Camera::main();
    if (!lc || !catcher || !cam) return;
    ++phaseFrames_;
    switch (phase_) {
        case Phase::Idle: {
            Ref<ObjScript> obj;
            Ref<BoxScript> box;
            if (Button* offer = powerUps_.OfferToTap()) {
                ClickButton(*offer);
                return;
            }
            if (!lc->isGameStarted) return;
            // A find-one level taken at a main level's start: to the menu through pause and home.
            if (lc->IsTheMainGame() && TakesFindOne() && ClickButtonNamed({buttonName::kPause})) return;
            if (TapKey()) return;
            if (!ChooseTarget(obj, box)) return;
            target_ = obj;
            box_ = box;
            if (!PickPointFor(*obj, dragFrom_))
                dragFrom_ = glm::vec2(cam->WorldToScreenPoint(obj->transform->position()));
            if (EventSystem::IsPointerOverUIObject(dragFrom_)) {
                // Something of the interface lies over it. A banner in the way gets its dislike, as a
                // player clears it; otherwise another object comes first.
                if (ClickButtonNamed({buttonName::kAdBannerDislike})) return;
                MarkFailed(obj);
                return;
            }
            Press(dragFrom_);
            phase_ = Phase::Picked;
            phaseFrames_ = 0;
            return;
        }
        case Phase::Picked: {
            GameObject* carried = catcher->currentObj.get();
            if (!carried) {
                MarkFailed(target_);
                ReleasePointer();
                phase_ = Phase::Cooldown;
                phaseFrames_ = 0;
                return;
            }
            // A touch takes the topmost object under the finger; carry whatever came up to its own box.
            ObjScript* got = carried->GetComponent<ObjScript>();
            Ref<BoxScript> box;
            if (got && got->objName == Models::Magnet)
                box = box_ && Ready(*box_) ? box_ : BoxForMagnet();
            else if (got)
                box = OpenBoxFor(static_cast<int>(got->objName));
            if (box) {
                // Onto the box itself, as a player points at it; the object comes as far as the area
                // lets it, and the release there sends it in.
                box_ = box;
                dragTo_ = glm::vec2(
                    cam->WorldToScreenPoint(box->transform->position() + glm::vec3(0, kAimAboveBox, 0)));
                carryGoal_ = CarryGoalAt(dragTo_);
            } else {
                // Nothing open takes it: put it down out of the way.
                box_ = nullptr;
                carryGoal_ =
                    SetAsideSpot(target_ ? target_->transform->position() : carried->transform->position());
                dragTo_ = ScreenForCarry(carryGoal_.x, carryGoal_.z);
            }
            phase_ = Phase::Dragging;
            phaseFrames_ = 0;
            return;
        }
        case Phase::Dragging: {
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
                carried &&
                glm::length(glm::vec2(carried->transform->position().x - carryGoal_.x,
                                      carried->transform->position().z - carryGoal_.z)) < kArriveDistance;
            if (!carried || arrived || phaseFrames_ > kMaxHoldFrames) {
                released_ = carried;
                ReleasePointer();
                phase_ = Phase::Cooldown;
                phaseFrames_ = 0;
            }
            return;
        }
        case Phase::Cooldown: {
            // The next touch waits until the thrown object has landed or been taken, so it does not
            // catch it in flight.
            GameObject* thrown = released_.get();
            auto* rb = thrown ? thrown->GetComponent<Rigidbody>() : nullptr;
            const bool settled =
                !thrown || !thrown->CompareTag("obj") || !rb || glm::length(rb->velocity()) < 1.0f;
            if (phaseFrames_ >= kCooldownFrames && (settled || phaseFrames_ >= kMaxSettleFrames)) {
                phase_ = Phase::Idle;
                phaseFrames_ = 0;
                released_ = nullptr;
            }
            return;
        }
        case Phase::Clicking:
            return;
    }
}
