/*
 * Reduces a running game to eight 64-bit digests and folds them into one. Each helper fills a
 * fresh StateHasher from its own area, so a difference can be traced to that area. PartNames,
 * Parts and Differing are tied together by index alone, so the order of the parts must stay the
 * same in all of them.
 */
#include "app/session/GameStateHash.h"

#include <cstdio>

#include "level/BoxScript.h"
#include "level/CatchObject.h"
#include "level/CompleteBox.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/random/Random.h"
#include "platform/replay/StateHasher.h"
#include "platform/time/Time.h"
#include "screens/WindowManager.h"
#include "state/GameMaster.h"
#include "state/PlayerData.h"
#include "state/PlayerDataFile.h"

namespace {
// The size and a flag for each reference go in first, so a list holding a dead reference feeds
// different data from a shorter list without it.
void Objects(StateHasher& h, const std::vector<Ref<ObjScript>>& list) {
    h.Add(list.size());
    for (const auto& ref : list) {
        const ObjScript* o = ref.get();
        h.Add(o != nullptr);
        if (!o) continue;
        h.Add(o->objName);
        h.Add(o->isDone);
        h.Add(o->gameObject->tag);
    }
}

uint64_t Bodies(Engine& engine) {
    StateHasher h;
    if (const PhysicsWorld* physics = PhysicsWorld::Existing(engine)) physics->Hash(h);
    return h.digest();
}

uint64_t Level(Engine& engine) {
    StateHasher h;
    const LevelController* lc = LevelController::_Instance.get();
    h.Add(lc != nullptr);
    if (lc) {
        for (const bool flag : {lc->isGameStarted, lc->inMenu, lc->findOne, lc->bonusLevel, lc->bonusComplete,
                                lc->juiceLevel, lc->firstStart})
            h.Add(flag);
        h.Add(lc->isFindSet);
        h.Add(lc->findOneMoney);
        h.Add(lc->objectsInLevel());
        h.Add(lc->kindsInLevel());
        h.Add(lc->selectedTemplates.size());
        Objects(h, lc->allObjects);
        Objects(h, lc->addedObjects);
        for (const auto& [kind, count] : lc->objCounts) {
            h.Add(kind);
            h.Add(count);
        }
        h.Add(lc->boxes.size());
        for (const auto& ref : lc->boxes) {
            const BoxScript* b = ref.get();
            h.Add(b != nullptr);
            if (!b) continue;
            h.Add(b->model);
            h.Add(b->maxCount);
            h.Add(b->currentCount);
            h.Add(b->isDone);
            h.Add(b->value());
            h.Add(b->inBoxList.size());
        }
        for (const ObjectContainer& c : lc->containers) {
            h.Add(c.model);
            h.Add(c.count);
        }
        // Only the number of filled grid places counts, not which ones: filled, null, filled gives
        // 2.
        int grid = 0;
        for (const auto& c : lc->completeBoxes) grid += c ? 1 : 0;
        h.Add(grid);
    }
    // From here on the values stand outside the level block, so they count even without a level
    // controller.
    const WindowManager* wm = WindowManager::_Instance.get();
    h.Add(wm && wm->isWindowOpen);
    const CatchObject* finger = engine.world().FindObjectOfType<CatchObject>();
    const GameObject* carried = finger ? finger->currentObj.get() : nullptr;
    h.Add(carried ? carried->name : std::string());
    return h.digest();
}

uint64_t Player() {
    StateHasher h;
    GameMaster* master = GameMaster::_Instance.get();
    h.Add(master != nullptr);
    if (!master) return h.digest();
    PlayerData data;
    master->Save(data);
    // Must follow Save, since it replaces whatever date Save left in the record; a date taken at
    // the moment of hashing would make equal states differ.
    data.lastSaveDate = GameMaster::lastSaveDate;
    h.Bytes(PlayerDataFile::Serialize(data));
    return h.digest();
}

void Subtree(StateHasher& h, const GameObject& go) {
    h.Add(go.name);
    h.Add(go.tag);
    const Transform& t = *go.transform;
    // One run of bytes: a scene holds thousands of objects, and a checkpoint should cost little.
    const glm::vec3 p = t.localPosition(), s = t.localScale();
    const glm::quat q = t.localRotation();
    const float pose[10] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
    h.Bytes(pose, sizeof pose);
    // Three values share one word: the child count from bit 33, the active flag at bit 32 and the
    // layer below. Two children, active, layer 5 give 0x500000005. The uint32_t cast keeps a
    // negative layer from spilling into the upper bits, and the child count tells a nested object
    // from a sibling.
    h.Add((static_cast<uint64_t>(t.children().size()) << 33) |
          (static_cast<uint64_t>(go.activeSelf()) << 32) | static_cast<uint32_t>(go.layer));
    for (const Transform* child : t.children()) Subtree(h, *child->gameObject);
}

uint64_t Scene(Engine& engine) {
    StateHasher h;
    // Templates and roots awaiting destruction are left out. The test is made on roots only; below
    // an accepted root the whole subtree goes in.
    for (const GameObject* root : engine.world().Roots())
        if (!engine.world().IsPrototype(*root) && !root->destroyRequested()) Subtree(h, *root);
    return h.digest();
}

uint64_t Routines(Engine& engine) {
    StateHasher h;
    engine.routines().Hash(h);
    return h.digest();
}

uint64_t Tweens(Engine& engine) {
    StateHasher h;
    engine.tweens().Hash(h);
    return h.digest();
}

uint64_t RandomState() {
    StateHasher h;
    Random::Hash(h);
    return h.digest();
}

uint64_t Clock() {
    StateHasher h;
    h.Add(Time::frameCount);
    h.Add(Time::timeAsDouble);
    h.Add(Time::unscaledTimeAsDouble);
    h.Add(Time::timeScale);
    return h.digest();
}
}  // namespace

const std::vector<std::string>& GameStateHash::PartNames() {
    static const std::vector<std::string> names{"bodies",   "level",  "player", "scene",
                                                "routines", "tweens", "random", "time"};
    return names;
}

// A new part needs its name at the same place in PartNames, or Differing would report a difference
// under the wrong name.
std::vector<uint64_t> GameStateHash::Parts(Engine& engine) {
    return {Bodies(engine),   Level(engine),  Player(),      Scene(engine),
            Routines(engine), Tweens(engine), RandomState(), Clock()};
}

uint64_t GameStateHash::Combine(const std::vector<uint64_t>& parts) {
    StateHasher h;
    for (uint64_t p : parts) h.Add(p);
    return h.digest();
}

std::string GameStateHash::Hex(uint64_t hash) {
    // Sixteen digits plus the terminating null. Zero padding keeps the width fixed, so 255 gives
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::vector<std::string> GameStateHash::Differing(const std::vector<uint64_t>& a,
                                                  const std::vector<uint64_t>& b,
                                                  const std::vector<std::string>& names) {
    std::vector<std::string> out;
    // Index i must mean the same part in all three vectors. A digest missing from either side
    // counts as a difference: with seven digests in a and eight names, the eighth name is
    // reported.
    for (size_t i = 0; i < names.size(); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) out.push_back(names[i]);
    return out;
}
