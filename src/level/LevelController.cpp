/*
 * Runs a level from the pour to the payout. A start method sets the mode flags (findOne,
 * juiceLevel, bonusLevel) and starts InstantiateObjects, which picks templates by those flags,
 * pours copies and tallies them per kind in objCounts. CreateEnum then draws batches of boxes from
 * that tally, and CheckBoxes sends a finished batch away and either asks for the next or ends the
 * level. LevelComplete records the result, and LevelCompleteEnum clears the scene and plays the
 * payout. The flags must be set before the pour starts, and the routines run under fixed names so
 * that ClearAll can stop them by name.
 */
#include "level/LevelController.h"

#include <algorithm>

#include "level/BoxScript.h"
#include "level/CompleteBox.h"
#include "level/Grid3D.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Saturating.h"
#include "platform/core/Service.h"
#include "platform/core/Transform.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "powerups/HandScript.h"
#include "powerups/PowerUpManager.h"
#include "screens/DailyTasks.h"
#include "screens/GiftProgress.h"
#include "screens/LevelProgressBar.h"
#include "screens/TimerScript.h"
#include "screens/WindowManager.h"
#include "services/ABTest_Script.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsManager.h"
#include "services/AudioManager.h"
#include "services/ParticleManager.h"
#include "services/VibrationManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
// Longer than the 2.5 s the pipe takes to come down in PipeInOut, so nothing is poured from a
// moving pipe.
constexpr float kPourWait = 4.0f;
// Seconds between two poured objects: 150 objects take at least 3 s.
constexpr float kPourInterval = 0.02f;
constexpr int kMaxPerBox = 10;
constexpr int kMaxBoxesPerBatch = 4;
constexpr float kPeriodicSave = 6.0f;
constexpr int kMaxContainers = 20;
// Boxes come in from +x and leave towards -x, so a batch crosses the play area in one direction.
const glm::vec3 kBoxEntry(10, 0, 0);
const glm::vec3 kBoxExit(-10, 0, 0);

void Vibrate(TapticModel model) {
    IfPresent(VibrationManager::_instance, &VibrationManager::Vibrate, model);
}

void Save() {
    GameMaster::SaveIfPresent();
}

void FloatingText(const std::string& text, float seconds) {
    IfPresent(ParticleManager::_Instance, [&](ParticleManager& p) { p.TextParticleShow(text, seconds); });
}

WindowManager* WM() {
    return WindowManager::_Instance.get();
}

ObjScript* ObjOf(GameObject* go) {
    return go ? go->GetComponent<ObjScript>() : nullptr;
}

template <class List>
int Count(const List& list) {
    return static_cast<int>(list.size());
}
}  // namespace

void LevelController::Awake() {
    _Instance = this;
    inMenu = true;
}

// Clears the instance only if it is still this one; a controller that woke later has already put
// itself there and must stay registered.
void LevelController::OnDestroy() {
    if (_Instance == this) _Instance = nullptr;
}

// Level 1 starts at once; at other levels the controller stays in the inMenu state set by Awake.
void LevelController::Start() {
    if (GameMaster::level == 1) StartTheGame();
}

// A kind that was never poured counts as 0, the same as one whose objects are all assigned to
// boxes.
int LevelController::objCountOf(Models _model) const {
    for (const auto& [kind, n] : objCounts)
        if (kind == _model) return n;
    return 0;
}

// Keeps the kinds in the order they were first poured; the bonus box relies on that when it asks
// for the front one.
void LevelController::AddObjCount(Models kind) {
    for (auto& [k, n] : objCounts)
        if (k == kind) {
            ++n;
            return;
        }
    objCounts.emplace_back(kind, 1);
}

// ---- Composition -------------------------------------------------------------------------------------

void LevelController::PrepareObjects() {
    // The special modes return early, before the saved main-level counts are read or written, so
    // an interrupted main level keeps its count through them.
    if (findOne) {
        lvlObjCount = 100;
        maxCount = Count(shoesTemplates);
        return;
    }
    if (juiceLevel) {
        lvlObjCount = 130;
        maxCount = Count(fruitsTemplates);
        return;
    }
    if (bonusLevel) {
        lvlObjCount = bonusObjCount;
        maxCount = Count(dollarTemplates);
        return;
    }
    switch (GameMaster::level) {
        case 1:
            lvlObjCount = 6;
            maxCount = 2;
            break;
        case 2:
            lvlObjCount = 30;
            maxCount = 4;
            break;
        case 3:
            lvlObjCount = 45;
            maxCount = 6;
            break;
        case 4:
            lvlObjCount = 60;
            maxCount = 8;
            break;
        case 5:
            lvlObjCount = 75;
            maxCount = 10;
            break;
        default:
            // The upper end is excluded, as in the index draws below, so this gives 100 to 169
            // objects.
            lvlObjCount = Random::Range(100, 170);
            maxCount = 20;
            break;
    }
    // A saved count above 0 means the level was left half done: level 3 saved with 20 objects
    // pours 20 instead of 45, still from up to 6 kinds. With no saved count, the fresh one is
    // stored both as the level's maximum and as what is left.
    if (GameMaster::levelObjCount > 0) {
        lvlObjCount = GameMaster::levelObjCount;
    } else {
        GameMaster::levelMaxObjCount = lvlObjCount;
        GameMaster::levelObjCount = lvlObjCount;
    }
}

// Templates are the same when their names match, whichever list they came from.
bool LevelController::IsSelected(const Template& t) const {
    return std::any_of(selectedTemplates.begin(), selectedTemplates.end(),
                       [&](const Template& s) { return s.name() == t.name(); });
}

// Adds the player's owned objects to the selection. The entries are indexes into templates, and
// one outside that list is skipped. Up to four entries are all taken; from a longer list come the
// first and one to three others drawn at random.
template <class OwnedList>
void LevelController::AddOwned(const OwnedList& entries, const std::vector<Template>& templates,
                               int& attempts) {
    const int count = entries.Count();
    auto templateAt = [&](int entry) -> const Template* {
        const int index = entries[entry];
        if (index < 0 || index >= Count(templates)) return nullptr;
        return &templates[static_cast<size_t>(index)];
    };
    if (count == 0) return;
    if (count <= 4) {
        for (int e = 0; e < count; ++e)
            if (const Template* t = templateAt(e)) selectedTemplates.push_back(*t);
        return;
    }
    // The first entry is the most recently won gift.
    if (const Template* first = templateAt(0)) selectedTemplates.push_back(*first);
    const int n = Random::Range(1, 4);
    int successes = 0;
    while (successes < n && attempts <= 100) {
        // Starts at 1 because entry 0 was handled above.
        const int p = Random::Range(1, count);
        const Template* t = templateAt(p);
        if (t && !IsSelected(*t)) {
            selectedTemplates.push_back(*t);
            ++successes;
        }
        // Successful draws count too. Since the counter is shared, once one list has used it up, a
        // later list of more than four entries adds only its first.
        ++attempts;
    }
}

// Owned objects go in first and the common ones fill the rest: with maxCount 6 and 2 owned, up to
// 4 come from objTemplates. If the owned ones already reach maxCount, nothing is added and none is
// removed.
void LevelController::MainLevelObjects() {
    selectedTemplates.clear();
    int attempts = 0;  // shared by the three owned lists
    // An absent list (an old save file) becomes an empty one in the player state first.
    if (!GameMaster::VIPOwn) GameMaster::VIPOwn.emplace();
    if (!GameMaster::keyObjOwn) GameMaster::keyObjOwn.emplace();
    AddOwned(GameMaster::specialOwn, specialTemplates, attempts);
    AddOwned(*GameMaster::VIPOwn, VIPTemplates, attempts);
    AddOwned(*GameMaster::keyObjOwn, keyTemplates, attempts);
    int fillAttempts = 0;
    while (Count(selectedTemplates) < maxCount && !objTemplates.empty()) {
        const Template& t = objTemplates[static_cast<size_t>(Random::Range(0, Count(objTemplates)))];
        if (!IsSelected(t)) selectedTemplates.push_back(t);
        // Stops after 101 draws, since with too few distinct templates the target could never be
        // reached; the selection may then stay below maxCount.
        if (++fillAttempts > 100) break;
    }
}

namespace {
// Replaces the selection with the first count entries, or with the whole list when it is shorter.
void TakeFirst(std::vector<Template>& selected, const std::vector<Template>& from, int count) {
    selected.clear();
    for (int i = 0; i < count && i < static_cast<int>(from.size()); ++i)
        selected.push_back(from[static_cast<size_t>(i)]);
}
}  // namespace

void LevelController::BonusLevelObjects() {
    TakeFirst(selectedTemplates, dollarTemplates, maxCount);
}
void LevelController::FruitLevelObjects() {
    TakeFirst(selectedTemplates, fruitsTemplates, maxCount);
}
void LevelController::FindOneLevelObjects() {
    TakeFirst(selectedTemplates, shoesTemplates, maxCount);
}

// Finds the picture by the kind set on each template's prototype. The lists are searched in order
// and the first match wins, except in find-one mode, where the shoes alone are searched. A kind
// found in none of them gives null.
std::shared_ptr<Sprite> LevelController::GetObjectSprite(Models _model) const {
    auto search = [&](const std::vector<Template>& list) -> std::shared_ptr<Sprite> {
        for (const Template& t : list)
            if (ObjScript* o = t.prototypeComponent<ObjScript>(); o && o->objName == _model)
                return o->picture;
        return nullptr;
    };
    if (findOne) return search(shoesTemplates);
    for (const auto* list :
         {&objTemplates, &specialTemplates, &VIPTemplates, &dollarTemplates, &keyTemplates})
        if (auto sprite = search(*list)) return sprite;
    return nullptr;
}

// The returned pointer refers into one of the template lists, so it holds only as long as that
// list is not changed.
const Template* LevelController::GetObjectTemplate(Models _model) const {
    for (const auto* list :
         {&objTemplates, &specialTemplates, &VIPTemplates, &dollarTemplates, &keyTemplates})
        for (const Template& t : *list)
            if (ObjScript* o = t.prototypeComponent<ObjScript>(); o && o->objName == _model) return &t;
    return nullptr;
}

// ---- Level starts ------------------------------------------------------------------------------------

void LevelController::StartTheGame() {
    // The payout is built from this list, so boxes recorded in an earlier level must go before a
    // new main level begins.
    containers.clear();
    IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::SetInterTime, true);
    // Clears the modes before the pour starts, because InstantiateObjects checks them before it
    // falls back to the main-level selection.
    findOne = juiceLevel = bonusLevel = bonusComplete = false;
    isFindSet = 0;
    FloatingText(Localization::Format("level", std::to_string(GameMaster::level)), 2);
    Vibrate(TapticModel::medium);
    if (WM()) WM()->CloseStartPanel();
    StartRoutine("InstantiateObjects", InstantiateObjects());
    isGameStarted = true;
    if (WM() && WM()->progressBar && WM()->progressBar->transform->childCount() > 0)
        if (auto* bar =
                WM()->progressBar->transform->GetChild(0)->gameObject->GetComponent<LevelProgressBar>())
            bar->SetOnStart();
    // Reminds the player of a daily reward that is earned but not yet collected.
    if (DailyTasks* daily = GameController::Daily())
        if (daily->isTodayDone && !GameMaster::taskCollected && WM()) WM()->ShowDailyPanel();
}

void LevelController::StartBonusTime() {
    AudioManager::Sound(&AudioManager::bonusTimeSFX).Play();
    FloatingText(Localization::Get("bonusTime"), 2);
    // Restarts the count of finished main levels that LevelComplete keeps.
    GameMaster::bonusLevelCount = 0;
    // A fruit level follows in about 30% of cases, and in every case at level 4.
    GameMaster::haveFruitInNext = Random::value() > 0.7f || GameMaster::level == 4;
    GameMaster::fruitIsDone = false;
    bonusLevel = true;
    bonusComplete = false;
    Vibrate(TapticModel::medium);
    if (WM()) WM()->CloseStartPanel();
    StartRoutine("InstantiateObjects", InstantiateObjects());
    isGameStarted = true;
    IfPresent(ParticleManager::_Instance, &ParticleManager::PlaySparkParticle, true);
    Save();
}

void LevelController::StartJuice() {
    juiceLevel = true;
    AudioManager::Sound(&AudioManager::bonusTimeSFX).Play();
    IfPresent(ParticleManager::_Instance, &ParticleManager::JuicyMixShow);
    Vibrate(TapticModel::medium);
    if (WM()) WM()->CloseStartPanel();
    StartRoutine("InstantiateObjects", InstantiateObjects());
    isGameStarted = true;
    Save();
}

// isFindSet counts the sought objects poured so far, so it must be back at 0 before the pour, or
// too few of them would appear.
void LevelController::StartFindOne() {
    isFindSet = 0;
    findOne = true;
    FloatingText(Localization::Get("findOne"), 2);
    Vibrate(TapticModel::medium);
    if (WM()) WM()->CloseStartPanel();
    StartRoutine("InstantiateObjects", InstantiateObjects());
    isGameStarted = true;
}

// ---- Pouring -----------------------------------------------------------------------------------------

Routine LevelController::InstantiateObjects() {
    // Counts the batches considered for an advert in this level; CreateEnum compares it with the
    // configured limit.
    maxInterTmp = 0;
    inMenu = false;
    PrepareObjects();
    if (bonusLevel)
        BonusLevelObjects();
    else if (juiceLevel)
        FruitLevelObjects();
    else if (findOne)
        FindOneLevelObjects();
    else
        MainLevelObjects();
    const int count = Count(selectedTemplates);
    // Shuffles in place by swapping each slot with a random one from itself onwards. This matters
    // most in find-one mode, where whatever lands in slot 0 becomes the object to find.
    for (int i = 0; i < count; ++i) {
        const int j = Random::Range(i, count);
        std::swap(selectedTemplates[static_cast<size_t>(i)], selectedTemplates[static_cast<size_t>(j)]);
    }
    PipeInOut(true);
    if ((findOne || bonusLevel) && WM()) {
        if (WM()->shopBtn) WM()->shopBtn->SetActive(false);
        if (WM()->keysHolder) WM()->keysHolder->SetActive(false);
    }
    co_await Wait(kPourWait);
    // Starting as true, in about 35% of levels, rules out a key chest for the whole pour.
    // Otherwise each poured object brings a 20% chance of one, until the first chest is out.
    bool keyReleased = Random::value() <= 0.35f;
    for (int i = 0; i < lvlObjCount; ++i) {
        if (!findOne) {
            if (!selectedTemplates.empty()) {
                const Template t =
                    selectedTemplates[static_cast<size_t>(Random::Range(0, Count(selectedTemplates)))];
                InstantiateTemplate(t, true);
            }
            if (IsTheMainGame() && !keyReleased && GameMaster::keyCount <= 2) {
                if (Random::value() <= 0.2f && ConfigBool("keyChest")) {
                    keyReleased = true;
                    // Passed as not main: the chest comes on top of lvlObjCount and no box will
                    // ask for it.
                    InstantiateTemplate(keyTemplate, false);
                }
            }
        } else {
            // Slot 0 is the sought kind and is poured at most twice, with a 30% chance per step
            // while fewer than two are out. Only these copies are counted, so boxes ask for this
            // kind alone; the rest are there to hide it.
            if (isFindSet <= 1 && Random::value() > 0.7f) {
                isFindSet += 1;
                InstantiateTemplate(selectedTemplates[0], true);
            } else if (Count(selectedTemplates) > 1) {
                InstantiateTemplate(
                    selectedTemplates[static_cast<size_t>(Random::Range(1, Count(selectedTemplates)))],
                    false);
            }
        }
        AudioManager::Sound(&AudioManager::instantitateSFX).PlayOnce();
        co_await Wait(kPourInterval);
    }
    co_await Wait(1);
    PipeInOut(false);
    // As long as the pipe's way up, so it is switched off only once it is out of view.
    co_await Wait(2);
    if (pipe) pipe->SetActive(false);
    CreateBoxes(0);
    co_await Wait(2);
    if (GameMaster::level == 1 && hand) {
        hand->gameObject->SetActive(true);
        hand->TutorialMain();
    }
    // The timer comes on after the pour and the first boxes, so neither uses up the player's time.
    if (findOne || bonusLevel) {
        if (timerGO) timerGO->SetActive(true);
        if (bonusLevel && WM() && WM()->bonusTextInGame) WM()->bonusTextInGame->SetActive(true);
    }
}

// Coming in takes 2.5 s (0.5 s delay and 2 s of travel) and going out takes 2 s. Callers wait at
// least that long before pouring or switching the pipe off, so a change here must be matched in
// their waits.
void LevelController::PipeInOut(bool _in) {
    if (!pipe) return;
    Transform* t = pipe->transform;
    if (_in) {
        pipe->SetActive(true);
        t->SetLocalPosition({0, 20, 0});
        tween::LocalMove(t, {0, 0, 0}, 2).SetDelay(0.5f).SetEase(Ease::OutBack);
    } else {
        tween::LocalMove(t, {0, 20, 0}, 2).SetEase(Ease::InBack);
    }
}

// Puts a copy at the spawn point with a random rotation. With main set, the copy joins allObjects
// and objCounts, which decide what boxes ask for and when the level ends; otherwise it goes to
// addedObjects, which here serves the clean-up. An invalid template gives null.
GameObject* LevelController::InstantiateTemplate(const Template& _template, bool main) {
    if (!_template.valid()) return nullptr;
    GameObject* clone = _template.Instantiate(objHolder.get());
    if (spawnPoint) clone->transform->SetPosition(spawnPoint->position());
    const float x = static_cast<float>(Random::Range(0, 360));
    const float y = static_cast<float>(Random::Range(0, 360));
    const float z = static_cast<float>(Random::Range(0, 360));
    clone->transform->SetLocalEulerAngles({x, y, z});
    if (ObjScript* obj = ObjOf(clone)) {
        if (main) {
            allObjects.emplace_back(obj);
            AddObjCount(obj->objName);
        } else {
            addedObjects.emplace_back(obj);
        }
    }
    AudioManager::Sound(&AudioManager::instantitateSFX).PlayOnce();
    Vibrate(TapticModel::light);
    return clone;
}

void LevelController::AddNewObject(const Template& _go) {
    StartRoutine("NewObjEnum", NewObjEnum(_go));
}

// Takes the template by value because the routine outlives the call that started it, and a
// reference could be gone after the first wait.
Routine LevelController::NewObjEnum(Template _go) {
    PipeInOut(true);
    co_await Wait(2.5f);
    InstantiateTemplate(_go, false);
    co_await Wait(1);
    PipeInOut(false);
    co_await Wait(2);
    if (pipe) pipe->SetActive(false);
    ObjScript* proto = _go.prototypeComponent<ObjScript>();
    if (proto && proto->objName == Models::Magnet && !GameMaster::magnetTut) {
        GameMaster::magnetTut = true;
        if (hand) {
            hand->gameObject->SetActive(true);
            hand->TutorialMagnet();
            // No free magnet to show (it is in a box already): the tutorial is still to be seen.
            GameMaster::magnetTut = hand->gameObject->activeSelf();
        }
    }
}

// ---- Boxes -------------------------------------------------------------------------------------------

void LevelController::CreateBoxes(float _delay) {
    StartRoutine("CreateEnum", CreateEnum(_delay));
}

Routine LevelController::CreateEnum(float _delay) {
    // Makes the next batch. objCounts holds what no box has asked for yet; when it has nothing
    // left, or the bonus is complete, the level ends here instead.
    co_await Wait(_delay);
    std::vector<Models> kinds;
    for (const auto& [kind, n] : objCounts)
        if (n > 0) kinds.push_back(kind);
    if (kinds.empty() || bonusComplete) {
        bonusComplete = false;
        LevelComplete();
        co_return;
    }
    // The bonus level gets a single box and objCounts is not reduced. Its end therefore comes from
    // bonusComplete or from allObjects running empty in CheckBoxes, not from the tally.
    if (bonusLevel) {
        GameObject* go = bonusBoxTemplate.Instantiate(boxHolder.get());
        go->transform->SetLocalPosition(kBoxEntry);
        if (auto* box = go->GetComponent<BoxScript>()) {
            boxes.emplace_back(box);
            box->FillRequierements(kinds.front(), bonusObjCount);
        }
    } else {
        for (int b = 0; b < kMaxBoxesPerBatch; ++b) {
            const Models k = kinds[static_cast<size_t>(Random::Range(0, Count(kinds)))];
            const int available = objCountOf(k);
            // A box asks for at most 10, so 23 objects of one kind need boxes of 10, 10 and 3. The
            // same kind may be drawn more than once in a batch.
            const int n = available < kMaxPerBox ? available : kMaxPerBox;
            const Template& tmpl = juiceLevel ? fruitBoxTemplate : boxTemplate;
            GameObject* go = tmpl.Instantiate(boxHolder.get());
            go->transform->SetLocalPosition(kBoxEntry);
            if (auto* box = go->GetComponent<BoxScript>()) {
                boxes.emplace_back(box);
                box->FillRequierements(k, n);
            }
            // Taken off when the box is made, not when it is filled, so that two boxes never ask
            // for the same objects.
            for (auto& [kind, count] : objCounts)
                if (kind == k) count -= n;
            // An exhausted kind must leave the draw, or a later box would ask for 0 objects. With
            // no kinds left, the batch ends with fewer than four boxes.
            if (objCountOf(k) <= 0) {
                std::erase(kinds, k);
                if (kinds.empty()) break;
            }
            co_await Wait(0.25f);
        }
        // The first batch is counted but shows no advert. With a limit of 3, the second and third
        // batches show one and later batches do not.
        if (ConfigBool("InterstitialInLevelEnable") && maxInterTmp < ConfigInt("interstitialInLevelMax")) {
            maxInterTmp += 1;
            if (maxInterTmp >= 2)
                IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::ShowInterstitial);
        }
    }
    // A box may have been destroyed during the waits above, and the loop below uses each reference
    // without checking it.
    std::erase_if(boxes, [](const Ref<BoxScript>& b) { return !b; });
    const int n = Count(boxes);
    for (int i = 0; i < n; ++i) {
        // Centres the row on x = 0. With four boxes and a step of boxesSize + boxesSpace, they
        // stand at 1.5, 0.5, -0.5 and -1.5 steps. The last one, farthest from the entry side, gets
        // 0 as its second argument and the first gets 0.9.
        const float x = (boxesSpace / 2 + boxesSize / 2) * static_cast<float>(n - 1) -
                        (boxesSize + boxesSpace) * static_cast<float>(i);
        boxes[static_cast<size_t>(i)]->GetIn({x, 0, 0}, static_cast<float>(n - 1 - i) * 0.3f);
    }
}

void LevelController::ResumeTime() {
    if (timerGO) timerGO->SetActive(true);
    if (WM()) WM()->CloseFailedPanel();
}

void LevelController::Update() {
    if (Input::GetKeyDown(KeyCode::A)) StartJuice();
    if (Input::GetKeyDown(KeyCode::D)) CompleteRandomBox();
    saveTimer += Time::deltaTime;
    if (saveTimer > kPeriodicSave) {
        saveTimer = 0;
        // Boxes exist only after the pour, so a half-poured level is never saved: 40 of 60 objects
        // out would otherwise come back as a level of 40. PrepareObjects reads this count when the
        // level is started again.
        if (!boxes.empty() && IsTheMainGame()) {
            GameMaster::levelObjCount = Count(allObjects);
            Save();
        }
    }
}

// ---- Batches and the level's end ---------------------------------------------------------------------

void LevelController::CheckBoxes() {
    // One living box that is not done keeps the batch in place; a destroyed one does not hold it
    // up.
    for (const auto& b : boxes)
        if (b && !b->isDone) return;
    Debug::Log("Boxes Complete");
    int k = 0;
    // Goes from the last box, the one nearest the exit, to the first: with four boxes the values
    // are 2.5, 3, 3.5 and 4.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it, ++k)
        if (*it) (*it)->GetOut(kBoxExit, 2 + 0.5f * static_cast<float>(k + 1));
    // The leaving boxes are dropped at once, so CreateEnum lays out its row from the new batch
    // alone.
    boxes.clear();
    if (GameMaster::giftBoxCount < PresentOr(GameController::_Instance, 0, &GameController::MaxGiftBoxCount))
        ShowGiftBaloon();
    if (IsTheMainGame() && WM() && WM()->progressBar) WM()->progressBar->SetActive(true);
    if (allObjects.empty() || bonusComplete) {
        IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::ShowInterstitial);
        isGameStarted = false;
        LevelComplete();
    } else {
        IfPresent(ParticleManager::_Instance, [](ParticleManager& p) { p.TextParticleShow(); });
        CreateBoxes(5);
    }
}

// Sends up to need matching free objects towards the box and returns how many it set moving. The
// box's own count is not changed here, and fewer than need are moved when not enough lie free.
int LevelController::PullIntoBox(BoxScript& box, int need) {
    int moved = 0;
    // Walks a copy, so a change to allObjects on the way cannot break the loop.
    const std::vector<Ref<ObjScript>> snapshot = allObjects;
    for (const auto& ref : snapshot) {
        if (moved >= need) break;
        ObjScript* obj = ref.get();
        if (!obj || obj->objName != box.model) continue;
        // Only what lies free: the object in the player's hand stays there (the hand's pick wins), and
        // one already on its way into a box is not taken from it.
        auto* rb = obj->gameObject->GetComponent<Rigidbody>();
        if (!obj->gameObject->CompareTag("obj") || (rb && rb->isKinematic)) continue;
        obj->transform->SetParent(box.transform, true);
        // Besides stopping the physics from fighting the tween, this marks the object as taken:
        // the check above skips it in a later pull.
        if (rb) rb->isKinematic = true;
        // The target is in the box's own space, so the object follows a box that is still moving.
        // Starts are 0.3 s apart, the third object leaving after 0.6 s.
        tween::LocalMove(obj->transform, {0, 3.6f, 0}, Random::Range(1.0f, 2.0f))
            .SetDelay(0.3f * static_cast<float>(moved))
            .SetEase(Ease::OutQuart);
        ++moved;
    }
    return moved;
}

void LevelController::CompleteBox(BoxScript* _box) {
    if (!_box || _box->isDone) return;
    PullIntoBox(*_box, _box->maxCount - _box->currentCount);
}

// Draws boxes until one gets everything it needs, or for 101 tries. A box that gets only part of
// it keeps those objects on their way while the search goes on, so one call can feed several
// boxes.
void LevelController::CompleteRandomBox() {
    if (boxes.empty()) return;
    for (int attempt = 0; attempt < 101; ++attempt) {
        BoxScript* box = boxes[static_cast<size_t>(Random::Range(0, Count(boxes)))].get();
        if (!box || box->isDone) continue;
        const int need = box->maxCount - box->currentCount;
        if (PullIntoBox(*box, need) >= need) return;
    }
}

// Closes every box of the batch whether it is full or not. It walks a copy, because CheckBoxes
// empties boxes once all of them are done.
void LevelController::CompleteAllBoxes() {
    Debug::Log("From");
    const std::vector<Ref<BoxScript>> snapshot = boxes;
    for (const auto& b : snapshot) {
        if (!b) continue;
        b->isDone = true;
        b->CloseLead();
    }
}

// Records a finished box for the payout grid; beyond 20 the further ones are left out of it.
void LevelController::AddToCompleteContainer(Models _model, int _count) {
    if (Count(containers) >= kMaxContainers) return;
    containers.emplace_back(_model, _count);
}

void LevelController::LevelComplete() {
    IfPresent(ParticleManager::_Instance, &ParticleManager::PlaySparkParticle, false);
    if (WM()) {
        WM()->ClosePausePanel();
        WM()->CloseDailyPanel();
    }
    if (timerGO) timerGO->SetActive(false);
    Debug::Log("Level Complete");
    // Listeners run before the level number goes up, so they still see the number of the level
    // just finished.
    levelCompleted.Invoke();
    isGameStarted = false;
    IfPresent(PowerUpManager::_Instance, &PowerUpManager::ClearAll);
    StartRoutine("LevelCompleteEnum", LevelCompleteEnum());
    DailyTasks* daily = GameController::Daily();
    if (findOne) {
        TimerScript* timer = timerGO ? timerGO->GetComponent<TimerScript>() : nullptr;
        IfPresent(AnalyticsManager::_Instance, &AnalyticsManager::LogFindOneComplete,
                  timer ? timer->timeConsumed : 0);
    } else if (IsTheMainGame()) {
        IfPresent(AnalyticsManager::_Instance, &AnalyticsManager::LogLevelComplete);
        // 0 makes PrepareObjects choose a fresh count for the next level rather than resume this
        // one.
        GameMaster::levelObjCount = 0;
        GameMaster::level = SaturatingAdd(GameMaster::level, 1);
        if (daily) daily->AddTaskCount(TaskMode::mainLevel, Models::Avocado_01);
    } else if (juiceLevel) {
        GameMaster::fruitIsDone = true;
        if (daily) daily->AddTaskCount(TaskMode::juiceLevel, Models::Avocado_01);
    } else if (bonusLevel) {
        if (daily) daily->AddTaskCount(TaskMode::bonusLevel, Models::Avocado_01);
    }
    if (IsTheMainGame()) GameMaster::bonusLevelCount = SaturatingAdd(GameMaster::bonusLevelCount, 1);
    Save();
}

Routine LevelController::LevelCompleteEnum() {
    co_await Wait(7);
    // This routine's name is not among those ClearAll stops, so it can clear the level and carry
    // on. The recorded containers survive the clearing as well and are used below.
    ClearAll();
    Vibrate(TapticModel::success);
    AudioManager* audio = AudioManager::_Instance.get();
    ParticleManager* particles = ParticleManager::_Instance.get();
    if (!IsTheMainGame()) {
        if (audio) audio->completeSFX.Play();
        if (WM()) WM()->ShowCompletePanel();
        co_return;
    }
    completeBoxes.clear();
    for (size_t i = 0; i < containers.size(); ++i) {
        if (!gridParent || !completeBoxTemplate.valid()) break;
        GameObject* go = completeBoxTemplate.Instantiate(gridParent->transform);
        go->transform->SetLocalEulerAngles({90, 0, 0});
        // Starts flat and grows to full height, each box 0.1 s after the one before.
        go->transform->SetLocalScale({0.8f, 0, 0.8f});
        tween::Scale(go->transform, glm::vec3(0.8f), 1)
            .SetDelay(1 + 0.1f * static_cast<float>(i))
            .SetEase(Ease::OutElastic);
        // The leading :: is needed because the CompleteBox method of this class hides the type of
        // the same name.
        if (auto* cb = go->GetComponent<::CompleteBox>()) {
            completeBoxes.emplace_back(cb);
            cb->SetBox(containers[i].model, containers[i].count);
        }
    }
    // The grid does no work per frame, so it must be laid out by hand, after the last box has been
    // added.
    if (gridParent) gridParent->SetPosition();
    // Outlasts the growing by 0.1 s: with 10 boxes the last one starts at 1.9 s and is done at 2.9
    // s, and the lids open at 3 s.
    co_await Wait(2 + 0.1f * static_cast<float>(containers.size()));
    // The boxes are checked again after the waits, since ClearCompleteBoxes can destroy them in
    // between.
    for (auto& cb : completeBoxes)
        if (cb) cb->OpenLid();
    if (particles) {
        particles->TextParticleShow(Localization::Get("allSorted"), glm::vec2(0, -371), 7);
        particles->PlayBoxCompleteParticle();
    }
    if (audio) audio->boxCompleteSFX.Play();
    co_await Wait(2);
    if (particles) particles->PlayBoxCompleteParticle();
    co_await Wait(2);
    if (particles) particles->PlayBoxCompleteParticle();
    co_await Wait(3);
    for (auto& cb : completeBoxes)
        if (cb) cb->ChangeToCoin();
    if (audio) audio->moneySFX.Play();
    co_await Wait(1);
    for (auto& cb : completeBoxes)
        if (cb) cb->MoveCoins();
    co_await Wait(1.6f);
    if (particles) particles->PlayMoneyCamParticle();
    if (audio) audio->completeSFX.Play();
    if (WM()) WM()->ShowCompletePanel();
}

void LevelController::ShowGiftBaloon() {
    if (gift && PresentOr(GameController::_Instance, false, &GameController::IsSpecialRemains))
        gift->gameObject->SetActive(true);
}

// Stops the routines before emptying the lists; one still running would pour objects or make boxes
// in a level that is already cleared.
void LevelController::ClearAll() {
    StopRoutine("InstantiateObjects");
    StopRoutine("NewObjEnum");
    StopRoutine("CreateEnum");
    if (pipe && pipe->activeSelf()) {
        // Ends the pipe's movement first, so no leftover tween pulls on it when the next level
        // brings it in.
        tween::Kill(pipe->transform);
        pipe->SetActive(false);
    }
    for (auto& b : boxes)
        if (b) ::Destroy(b->gameObject);
    boxes.clear();
    for (auto& o : allObjects)
        if (o) ::Destroy(o->gameObject);
    for (auto& o : addedObjects)
        if (o) ::Destroy(o->gameObject);
    allObjects.clear();
    addedObjects.clear();
    // Counts left over here would make the next level's boxes ask for objects that were never
    // poured.
    objCounts.clear();
    // The tutorial belongs to the level: left showing, it would lock every touch of the next one.
    if (hand) hand->gameObject->SetActive(false);
}

// Kept apart from ClearAll, which runs before the payout boxes are made and does not touch them.
void LevelController::ClearCompleteBoxes() {
    for (auto& cb : completeBoxes)
        if (cb) ::Destroy(cb->gameObject);
    completeBoxes.clear();
}

// Drops the current level without recording a result. With ShowStartPanel false it only clears up,
// leaving inMenu and the advert timing as they were.
void LevelController::GoToMenu(bool ShowStartPanel) {
    findOne = bonusLevel = juiceLevel = false;
    isFindSet = 0;
    if (timerGO) timerGO->SetActive(false);
    isGameStarted = false;
    ClearAll();
    IfPresent(PowerUpManager::_Instance, &PowerUpManager::ClearAll);
    WindowManager::RefreshKeyHolder();
    if (ShowStartPanel) {
        inMenu = true;
        if (WM()) WM()->ShowStartPanel();
        IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::SetInterTime, false);
    }
}
