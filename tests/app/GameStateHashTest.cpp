// The state hash on the real game scene: each part sees a change of its own area and no other, so a
// divergence names the area where it shows first.
#include "app/session/GameStateHash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Tween.h"
#include "state/GameSceneTest.h"

namespace {
// Checks that a change to one area of the running game alters the hash of that part alone. Changed
// hashes the parts, applies a change and hashes again with no frame run in between, so ordinary
// play cannot add differences. The changes pile up on one scene, each compared only with the state
// just before it. Idle merely waits, giving the routines part something new to see.
Routine Idle() {
    co_await Wait(30);
}

class GameStateHashTest : public GameSceneTest {
protected:
    std::vector<std::string> Changed(const std::function<void()>& change) {
        const std::vector<uint64_t> before = GameStateHash::Parts(*engine);
        change();
        return GameStateHash::Differing(before, GameStateHash::Parts(*engine), GameStateHash::PartNames());
    }
};

TEST_F(GameStateHashTest, EachPartSeesItsOwnAreaAndNoOther) {
    LoadGameScene(0, 2);
    level()->StartTheGame();
    Frames(240);
    ObjScript* obj = nullptr;
    // The loop does not stop at the first match, so the last object with a body is used; the
    // bodies case needs that Rigidbody.
    for (const auto& o : level()->allObjects)
        if (o && o->gameObject->GetComponent<Rigidbody>()) obj = o.get();
    ASSERT_NE(obj, nullptr) << "nothing has poured yet";
    Transform* holder = level()->boxHolder.get();
    ASSERT_NE(holder, nullptr);
    const float timeScale = Time::timeScale;
    // The scene and tweens cases act on the same holder: moving it must not show in tweens, nor
    // starting a tween in scene. The random case drops the drawn value, since advancing the
    // generator is the change.
    const struct {
        const char* part;
        std::function<void()> change;
    } cases[] = {
        {"bodies",
         [&] {
             obj->gameObject->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
         }},
        {"level", [&] { level()->findOneMoney += 1; }},
        {"player", [&] { GameMaster::coin += 1; }},
        {"scene", [&] { holder->SetLocalPosition(holder->localPosition() + glm::vec3(0, 0, 0.001f)); }},
        {"routines", [&] { level()->StartRoutine("Idle", Idle()); }},
        {"tweens", [&] { tween::Scale(holder, 1.5f, 2); }},
        {"random", [] { (void)Random::value(); }},
        {"time", [] { Time::timeScale += 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        // A list of exactly one name refuses both a change no part saw and one that reached a
        // second part.
        EXPECT_EQ(Changed(c.change), std::vector<std::string>{c.part});
    }
    // The time scale is static and would outlast this test with the 1 added above.
    Time::timeScale = timeScale;
    // Nothing changed, nothing differs; the combined hash follows the parts.
    const std::vector<uint64_t> a = GameStateHash::Parts(*engine), b = GameStateHash::Parts(*engine);
    EXPECT_EQ(a, b);
    EXPECT_EQ(GameStateHash::Combine(a), GameStateHash::Combine(b));
    std::vector<uint64_t> other = a;
    // One flipped bit in the last part must still reach the combined value, which a hash that left
    // out the end would miss.
    other.back() ^= 1;
    EXPECT_NE(GameStateHash::Combine(a), GameStateHash::Combine(other));
}
}  // namespace
