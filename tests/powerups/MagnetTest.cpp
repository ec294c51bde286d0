// The magnet end to end in the real game scene (granted, poured, its first-time tutorial, dropped into a
// box that it fills), the bomb's effects there, and a box that fills up before a magnet's pull arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/PlayArea.h"
#include "level/CatchObject.h"
#include "level/LevelFixture.h"
#include "level/LevelSceneTest.h"
#include "platform/android/Vibrator.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/loop/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/EventSystem.h"
#include "powerups/BombScript.h"
#include "powerups/HandScript.h"
#include "powerups/PowerUpManager.h"
#include "services/AudioManager.h"

namespace {
// A flying reward comes after twice the delay, here 200000 s of play, so none can turn up during
// these tests.
const std::vector<DictionaryElements> kQuiet = {{"delayBetweenFlies", "100000"}, {"keyChest", "false"}};

class MagnetInALevel : public LevelSceneTest {
protected:
    void StartLevel3() {
        LoadGame(3, kQuiet);
        level()->StartTheGame();
        PourUntilBoxes();
        Seconds(3);  // the row in place, lids off
    }
    ObjScript* PourMagnet() {
        const size_t before = level()->addedObjects.size();
        ScriptedInput::KeyPress(KeyCode::M);
        RunUntil([&] { return level()->addedObjects.size() > before; }, 4);
        if (level()->addedObjects.size() == before) return nullptr;
        return level()->addedObjects.back().get();
    }
    // Lets the magnet fall into the box from above, as a throw would bring it.
    void DropInto(ObjScript* magnet, BoxScript* box) {
        magnet->transform->SetPosition(box->transform->position() + glm::vec3(0, 4, 0));
        magnet->gameObject->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    }
    HandScript* Hand() { return level()->hand.get(); }
    BoxScript* OpenBox() {
        for (const auto& b : level()->boxes)
            if (b && !b->isDone) return b.get();
        return nullptr;
    }
    // Within a finger's reach: lying free inside the walls and nearly still (under 1 m/s, less than 2 cm
    // a frame), where the screen is not under the interface and the ray through its point meets it. An
    // object a magnet pulls toward its box is on its way (kinematic), and one such a pull knocks flying
    // through the pile is out of reach until it lands.
    static bool Reachable(const ObjScript& o, const Camera& cam) {
        const GameObject* go = o.gameObject;
        const auto* rb = go->GetComponent<Rigidbody>();
        if (!go->activeInHierarchy() || !go->CompareTag("obj") || !rb || rb->isKinematic) return false;
        const glm::vec3 p = o.transform->position();
        if (std::fabs(p.x) > content::kAreaHalfWidth || std::fabs(p.z) > content::kAreaHalfDepth || p.y < 0)
            return false;
        if (glm::length(rb->velocity()) >= 1.0f) return false;
        const glm::vec2 at(cam.WorldToScreenPoint(p));
        if (EventSystem::IsPointerOverUIObject(at)) return false;
        const std::vector<RaycastHit> hits = Physics::RaycastAll(cam.ScreenPointToRay(at), 1000.0f);
        return std::any_of(hits.begin(), hits.end(),
                           [&](const RaycastHit& h) { return h.collider && h.collider->gameObject == go; });
    }
    // Touches `n` objects in reach, each where it lies when its turn comes (the pile moves between
    // touches), and lets go; returns how many touches picked something.
    int TouchesThatPick(int n) {
        Camera* cam = Camera::main();
        cam->SetScreenSize(1080, 1920);
        Input::SetScreenSize(1080, 1920);
        CatchObject* catcher = world().FindObjectOfType<CatchObject>();
        std::vector<const GameObject*> touched;
        int picked = 0;
        for (int i = 0; i < n; ++i) {
            const ObjScript* target = nullptr;
            for (const auto& o : level()->allObjects)
                if (o && std::find(touched.begin(), touched.end(), o->gameObject) == touched.end() &&
                    Reachable(*o, *cam)) {
                    target = o.get();
                    break;
                }
            if (!target) break;
            touched.push_back(target->gameObject);
            const glm::vec2 at(cam->WorldToScreenPoint(target->transform->position()));
            ScriptedInput::PointerDown(at);
            Frames(1);
            picked += catcher->currentObj ? 1 : 0;
            ScriptedInput::PointerUp(at);
            Frames(30);
        }
        return picked;
    }
};

// Dropped into a box before the pipe has gone, the first magnet has nothing left to show: no tutorial
// comes, none holds the touches, and the next magnet still gets it. A tutorial that does show ends with
// its level, and the next level takes every touch.
TEST_F(MagnetInALevel, AMagnetAlreadyInABoxGetsNoTutorialAndATutorialEndsWithItsLevel) {
    StartLevel3();
    GameMaster::magnetTut = false;
    ObjScript* magnet = PourMagnet();
    ASSERT_NE(magnet, nullptr);
    BoxScript* box = OpenBox();
    ASSERT_NE(box, nullptr);
    DropInto(magnet, box);
    ASSERT_LT(RunUntil([&] { return magnet->gameObject->CompareTag("none"); }, 2), 2) << "the box took it";
    Seconds(3.5);  // the pipe leaves: when the tutorial would start
    EXPECT_FALSE(Hand()->gameObject->activeSelf()) << "pointing at a magnet in a box";
    EXPECT_FALSE(GameMaster::magnetTut) << "the tutorial is still to be seen";
    Seconds(6);  // the magnet's box fills and goes
    EXPECT_EQ(TouchesThatPick(5), 5);

    ObjScript* second = PourMagnet();
    ASSERT_NE(second, nullptr);
    Seconds(3.5);
    ASSERT_TRUE(Hand()->gameObject->activeSelf()) << "the next magnet gets the tutorial";
    EXPECT_EQ(Hand()->obj.get(), second);
    EXPECT_TRUE(GameMaster::magnetTut);

    level()->GoToMenu(true);
    EXPECT_FALSE(Hand()->gameObject->activeSelf()) << "it ends with its level";
    level()->StartTheGame();
    PourUntilBoxes();
    Seconds(3);
    EXPECT_EQ(TouchesThatPick(10), 10) << "the next level takes every touch";
}

// Whatever leaves the tutorial showing, it holds the touches only for an object it can still show.
TEST_F(MagnetInALevel, ATutorialPointingAtAMagnetNoLongerFreeHoldsNoTouch) {
    StartLevel3();
    GameMaster::magnetTut = true;
    // A handle: the magnet goes with its box once the box has closed.
    Ref<ObjScript> magnet = PourMagnet();
    ASSERT_TRUE(magnet);
    DropInto(magnet.get(), OpenBox());
    ASSERT_LT(RunUntil([&] { return magnet->gameObject->CompareTag("none"); }, 2), 2);
    // The fill lands first: each arrival in a box puts the tutorial away, and it is to stay for every touch.
    const auto pulling = [&] {
        return std::any_of(level()->allObjects.begin(), level()->allObjects.end(),
                           [](const Ref<ObjScript>& o) {
                               return o && o->gameObject->CompareTag("obj") &&
                                      o->gameObject->GetComponent<Rigidbody>()->isKinematic;
                           });
    };
    ASSERT_LT(RunUntil([&] { return !pulling(); }, 4), 4);
    Hand()->gameObject->SetActive(true);
    Hand()->obj = magnet;
    EXPECT_EQ(TouchesThatPick(5), 5);
    EXPECT_TRUE(Hand()->gameObject->activeSelf()) << "the tutorial showed through every touch";
}

TEST_F(MagnetInALevel, TheFirstMagnetGetsTheTutorialAndFillsTheBoxItFallsInto) {
    StartLevel3();
    // The flag has to be down before the pour, as a set flag suppresses the tutorial; the second
    // magnet below shows exactly that.
    GameMaster::magnetTut = false;
    ObjScript* magnet = PourMagnet();
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->objName, Models::Magnet);
    EXPECT_TRUE(std::find(level()->allObjects.begin(), level()->allObjects.end(), Ref<ObjScript>(magnet)) ==
                level()->allObjects.end())
        << "an added object, not one of the level's";
    Seconds(3.5);  // the pipe leaves
    EXPECT_TRUE(GameMaster::magnetTut);
    ASSERT_TRUE(Hand()->gameObject->activeSelf());
    EXPECT_EQ(Hand()->obj.get(), magnet) << "the tutorial points at the magnet";
    // The box is taken from the tutorial hand, so the test drops the magnet where the player is
    // told to and not into a box of its own choice.
    BoxScript* box = Hand()->box.get();
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->isDone);

    DropInto(magnet, box);
    // RunUntil gives the time it ran, so a result below the limit means that the condition was met
    // and not that time ran out.
    EXPECT_LT(RunUntil([&] { return box->isDone; }, 8), 8) << "filled with objects from the area";
    EXPECT_EQ(box->currentCount, box->maxCount);
    EXPECT_EQ(magnet->gameObject->tag, "none");
    EXPECT_FALSE(Hand()->gameObject->activeSelf()) << "the tutorial is over";

    ObjScript* second = PourMagnet();
    ASSERT_NE(second, nullptr);
    Seconds(3.5);
    EXPECT_FALSE(Hand()->gameObject->activeSelf()) << "only the first magnet ever gets the tutorial";
}

TEST_F(MagnetInALevel, TheBombShakesTheCameraVibratesBurstsAboveItselfAndSounds) {
    StartLevel3();
    // Starting up and pouring may have left records, and these must not pass for the bomb's own.
    Vibrator::Default().ClearRecords();
    AudioManager* audio = AudioManager::_Instance.get();
    // Play counts are compared with their values before the key press, since the scene has been
    // running for a while.
    const int fizzes = audio->bombSparkleSFX.get()->playCount;
    const int blasts = audio->bombExplodeSFX.get()->playCount;
    ScriptedInput::KeyPress(KeyCode::B);
    Frames(1);
    ASSERT_LT(RunUntil([&] { return world().FindObjectOfType<BombScript>() != nullptr; }, 4), 4);
    Frames(1);  // its start
    EXPECT_EQ(audio->bombSparkleSFX.get()->playCount, fizzes + 1);
    // The bomb is gone when it has exploded, so its position is copied on each check while it
    // still exists. The last copy can lag slightly behind the real spot, which the 0.2 tolerance
    // on the burst's position covers.
    glm::vec3 at(0.0f);
    RunUntil(
        [&] {
            auto* bomb = world().FindObjectOfType<BombScript>();
            if (bomb) at = bomb->transform->position();
            return bomb == nullptr;
        },
        6);
    EXPECT_EQ(audio->bombExplodeSFX.get()->playCount, blasts + 1);
    ParticleSystem* blast = ParticleManager::_Instance->bombParticle.get();
    EXPECT_LT(glm::distance(blast->transform->position(), at + glm::vec3(0, 4, 0)), 0.2f);
    EXPECT_TRUE(blast->isPlaying());
    const auto records = Vibrator::Default().records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().timings, std::vector<std::int64_t>{60}) << "heavy";
    EXPECT_EQ(records.back().amplitudes, std::vector<int>{200}) << "heavy";
    Transform* camera = controller()->mainCamera->transform;
    // The shake is checked while its tween runs and again 2.1 s later, when the camera must be
    // back at local zero; a shake that left an offset behind would fail the second check.
    EXPECT_TRUE(engine->tweens().IsTweening(camera)) << "shaking";
    Seconds(2.1);
    EXPECT_LT(glm::length(camera->localPosition()), 1e-3f) << "and back at rest";
}

class MagnetPull : public LevelFixture {};

// The box has three places and the magnet pulls three donuts, so everything would fit without the
// extra one. The extra takes a place first, two pulled donuts fill the rest, and 3 - 2 = 1 has to
// be given back.
TEST_F(MagnetPull, ObjectsStillOnTheirWayWhenTheBoxFillsUpGoBackToTheArea) {
    lc->objHolder = world().CreateGameObject("ObjHolder")->transform;
    // The batch's only box: once full it leaves and is destroyed.
    Ref<BoxScript> box = MakeBox(Models::Donut_01, 3, {0, 0, 0});
    // Handles: the box destroys what it took 2 s after it closes.
    std::vector<Ref<ObjScript>> donuts;
    for (int i = 0; i < 3; ++i) donuts.push_back(MakeObject(Models::Donut_01, {-3.0f + 3 * i, 0.3f, -5}));
    MakeObject(Models::Magnet, {0, 4, 0}, false);
    // A pulled object's body turns kinematic, which is the sign that the magnet has started. The
    // step limit keeps a magnet that never lands from hanging the test; the assertion after the
    // loop reports it.
    for (int i = 0; i < 200 && !Body(donuts[0].get())->isKinematic; ++i) Steps(1);
    ASSERT_TRUE(Body(donuts[0].get())->isKinematic) << "the magnet landed and pulls";
    // Another one of the kind, not pulled, fills a place before the pulled ones arrive.
    Ref<ObjScript> extra = MakeObject(Models::Donut_01, {0, 4.5f, 0});
    for (int i = 0; i < 400 && !box->isDone; ++i) Steps(1);
    ASSERT_TRUE(box->isDone);
    EXPECT_EQ(extra->gameObject->tag, "none");
    Steps(200);
    int givenBack = 0;
    for (const Ref<ObjScript>& d : donuts) {
        // Donuts that the box took are either destroyed, leaving an empty handle, or no longer
        // tagged "obj". The handle is tested first because the tag can't be read through an empty
        // one.
        if (!d || d->gameObject->tag != "obj") continue;
        ++givenBack;
        EXPECT_EQ(d->transform->parent(), lc->objHolder.get()) << "back under the object holder";
        // A returned donut left kinematic would hang in the air where the pull stopped, so both
        // the flag and the height are checked.
        EXPECT_FALSE(Body(d.get())->isKinematic);
        EXPECT_LT(d->transform->position().y, 1.5f) << "fell back down";
    }
    EXPECT_EQ(givenBack, 1);
}
}  // namespace
