// The boxes of the game scene's templates: the counter, closing, the payout and the two special lids.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "LevelSceneTest.h"
#include "level/FruitBoxScript.h"
#include "level/JeweleryBoxScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "services/AudioManager.h"

namespace {
constexpr float kUnplayed = 5.0f;  // a pitch no played sound is given
}

// Works on the boxes of the loaded scene: a test makes a box with MakeBox, feeds it objects from
// Spawn, and reads the result from the counter text, the lid and the pitch of a sound source of
// its own.
class BoxTest : public LevelSceneTest {
protected:
    void SetUp() override {
        LoadGame(2);
        // A correct sound that tells whether it was played: playing it sets its pitch.
        GameObject* go = world().CreateGameObject("correctSFX", AudioManager::_Instance->transform);
        correct = go->AddComponent<AudioSource>();
        AudioManager::_Instance->correctSFX = go->AddComponent<AudioObject>();
        correct->pitch = kUnplayed;
        // An open box of another kind keeps the batch from ending while a test's box closes.
        keeper = MakeBox(level()->boxTemplate, Models::Chair_01, 5);
    }

    // The box is listed in level()->boxes as well as placed under the holder, because a batch
    // stays open as long as a listed box does. The cast gives tests of the special boxes their own
    // script type.
    template <class TBox = BoxScript>
    TBox* MakeBox(const Template& t, Models kind, int count) {
        GameObject* go = t.Instantiate(level()->boxHolder.get());
        auto* box = dynamic_cast<TBox*>(go->GetComponent<BoxScript>());
        level()->boxes.emplace_back(box);
        box->FillRequierements(kind, count);
        return box;
    }
    // Looks the kind up among the level's object templates and, when that finds nothing, among the
    // fruits by the name on their prototype; one of them must have it, as the result is
    // dereferenced. Instantiating through the level also lists the object in allObjects. The price
    // is overwritten, so sums don't depend on the templates.
    ObjScript* Spawn(Models kind, int price = 0) {
        const Template* t = level()->GetObjectTemplate(kind);
        if (!t)
            for (const Template& f : level()->fruitsTemplates)
                if (f.prototypeComponent<ObjScript>()->objName == kind) t = &f;
        GameObject* go = level()->InstantiateTemplate(*t, true);
        auto* obj = go->GetComponent<ObjScript>();
        obj->price = price;
        return obj;
    }
    // Reading resets the pitch, so each call answers only for the time since the one before.
    bool correctPlayed() {
        const bool played = correct->pitch != kUnplayed;
        correct->pitch = kUnplayed;
        return played;
    }
    static std::string Counter(const BoxScript& box) { return box.countTxt->text; }
    // Takes Euler angles in degrees. A quaternion and its negative are the same rotation, hence
    // the absolute value; the dot product is the cosine of half the angle between the two, so
    // 0.9999 allows about 1.6 degrees.
    static bool SameRotation(glm::quat a, glm::vec3 euler) {
        return std::abs(glm::dot(a, glm::quat(glm::radians(euler)))) > 0.9999f;
    }

    Ref<AudioSource> correct;
    BoxScript* keeper = nullptr;
};

TEST_F(BoxTest, CountsUpAndClosesOnTheLastObjectInTheSameCall) {
    for (int wanted : {1, 3, 10}) {
        BoxScript* box = MakeBox(level()->boxTemplate, Models::Donut_01, wanted);
        EXPECT_EQ(Counter(*box), "0/" + std::to_string(wanted));
        ObjScript* other = Spawn(Models::Book_01);
        EXPECT_FALSE(box->CanAdd(*other));
        for (int k = 1; k <= wanted; ++k) {
            ObjScript* obj = Spawn(Models::Donut_01);
            ASSERT_TRUE(box->CanAdd(*obj));
            box->AddToBox(obj);
            EXPECT_TRUE(obj->isDone);
            EXPECT_EQ(Counter(*box), std::to_string(k) + "/" + std::to_string(wanted));
            EXPECT_EQ(box->isDone, k == wanted) << wanted << " " << k;
            // The box that closes plays its completion, not the correct sound.
            EXPECT_EQ(correctPlayed(), k < wanted) << wanted << " " << k;
            // An accepted object leaves the level's list within the AddToBox call, well before it
            // is destroyed.
            for (auto& o : level()->allObjects) EXPECT_NE(o.get(), obj);
        }
        EXPECT_TRUE(box->lid->activeSelf());
        EXPECT_TRUE(box->doneSprite->activeSelf());
        EXPECT_FALSE(box->CanAdd(*Spawn(Models::Donut_01)));
        EXPECT_EQ(static_cast<int>(box->inBoxList.size()), wanted);
        // AddToBox refuses on its own, without CanAdd asked first: a full box keeps its count and
        // the object stays in the level.
        box->AddToBox(Spawn(Models::Donut_01));
        EXPECT_EQ(box->currentCount, wanted);
    }
    EXPECT_FALSE(keeper->isDone);
    // The accepted objects are gone 2 s after the close.
    Seconds(2.1);
    EXPECT_EQ(level()->allObjects.size(), 9u);  // the three refused ones of each round
}

TEST_F(BoxTest, AClosedUnfilledBoxKeepsItsCounter) {
    BoxScript* box = MakeBox(level()->bonusBoxTemplate, Models::Jeweleries, 60);
    box->AddToBox(Spawn(Models::Jeweleries));
    box->AddToBox(Spawn(Models::Jeweleries));
    box->isDone = true;
    box->CloseLead();
    EXPECT_EQ(Counter(*box), "2/60");
    EXPECT_TRUE(box->isDone);
    // A bonus box that closed with its time pays for what it holds.
    level()->bonusLevel = true;
    GameMaster::sessionCoin = 0;
    box->GetOutEnd();
    // A bonus box pays 10 for each object it holds, here 2 x 10, although Spawn gave them a price
    // of 0.
    EXPECT_EQ(GameMaster::sessionCoin, 20);
}

TEST_F(BoxTest, PaysByTheLevelKind) {
    // `paid` is what reaches the coins and `shown` what the floating text says. The bonus row
    // holds three objects at 10 each, 30 rather than its price sum of 23; the main row pays that
    // sum, 7 + 11 + 5; the find row pays nothing here and still shows 350.
    struct {
        const char* mode;
        std::vector<int> prices;
        int paid;
        int shown;
    } cases[] = {
        {"bonus", {7, 11, 5}, 30, 30},
        {"find", {7, 11}, 0, 350},
        {"main", {7, 11, 5}, 23, 23},
        {"juice", {4}, 4, 4},
    };
    for (const auto& c : cases) {
        const std::string mode = c.mode;
        level()->bonusLevel = mode == "bonus";
        level()->findOne = mode == "find";
        level()->juiceLevel = mode == "juice";
        level()->containers.clear();
        BoxScript* box = MakeBox(level()->boxTemplate, Models::Donut_01, 10);
        for (int p : c.prices) box->AddToBox(Spawn(Models::Donut_01, p));
        int sum = 0;
        for (int p : c.prices) sum += p;
        EXPECT_EQ(box->value(), sum);
        // The box is destroyed by the frame after GetOutEnd; the Ref then turns false, whereas the
        // raw pointer must not be used any more.
        const Ref<BoxScript> alive(box);
        GameMaster::sessionCoin = 100;
        box->GetOutEnd();
        EXPECT_EQ(GameMaster::sessionCoin, 100 + c.paid) << mode;
        EXPECT_EQ(floatingText(), "+" + GameMaster::GetDollarSign() + std::to_string(c.shown)) << mode;
        ASSERT_EQ(level()->containers.size(), 1u) << mode;
        EXPECT_EQ(level()->containers[0].model, Models::Donut_01);
        // The entry carries the wanted number, 10, not the one to three objects actually inside.
        EXPECT_EQ(level()->containers[0].count, 10);
        Frames(1);
        EXPECT_FALSE(alive) << mode;
    }
}

TEST_F(BoxTest, AnOrdinaryBoxSlidesInShowsItsSignAndHidesItsLid) {
    BoxScript* box = MakeBox(level()->boxTemplate, Models::Donut_01, 4);
    box->transform->SetLocalPosition({10, 0, 0});
    // The second argument delays the start: after 0.25 s of the 0.3 s nothing has moved. Counted
    // from this call, the box has arrived by 1.35 s, the lid is hidden by 2.45 s and the sign is
    // at full size by 3.05 s.
    box->GetIn({1, 0, 0}, 0.3f);
    EXPECT_EQ(box->info->transform->localScale(), glm::vec3(0));
    EXPECT_FALSE(box->doneSprite->activeSelf());
    Seconds(0.25);
    EXPECT_FLOAT_EQ(box->transform->localPosition().x, 10);
    Seconds(1.1);
    EXPECT_NEAR(box->transform->localPosition().x, 1, 1e-4);
    Seconds(1.1);
    EXPECT_FALSE(box->lid->activeSelf());
    Seconds(0.6);
    EXPECT_NEAR(box->info->transform->localScale().x, 1, 1e-4);
}

TEST_F(BoxTest, AFruitBoxRaisesItsJuiceATenthPerFruit) {
    level()->juiceLevel = true;
    const Models fruit = level()->fruitsTemplates[2].prototypeComponent<ObjScript>()->objName;
    auto* box = MakeBox<FruitBoxScript>(level()->fruitBoxTemplate, fruit, 12);
    ASSERT_NE(box, nullptr);
    glm::vec4 lastColor{0.0f};
    for (int i = 0; i < 12; ++i) {
        ObjScript* obj = Spawn(fruit);
        // Each fruit gets its own red, 0.05 more than the one before, so a juice with red 0.55 can
        // only have come from the last.
        obj->objColor = lastColor = {0.05f * static_cast<float>(i), 0.5f, 0.2f, 1};
        box->AddToBox(obj);
        // The blender keeps no fruit: each one is gone a second later.
        EXPECT_TRUE(box->inBoxList.empty());
    }
    EXPECT_TRUE(box->isDone);
    Seconds(1.5);
    // Twelve fruits at a tenth each bring the z scale to 1.2, while x stays at 1: the juice rises
    // without widening.
    EXPECT_NEAR(box->juiceObj->transform->localScale().z, 1.2f, 1e-4);
    EXPECT_NEAR(box->juiceObj->transform->localScale().x, 1.0f, 1e-4);
    auto* renderer = box->juiceObj->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->material()->color, lastColor);
    EXPECT_EQ(box->doneSprite->GetComponent<SpriteRenderer>()->sprite, box->sr->sprite);
}

TEST_F(BoxTest, AJewelleryBoxSwingsItsLidOpenAndKeepsItShown) {
    auto* box = MakeBox<JeweleryBoxScript>(level()->bonusBoxTemplate, Models::Jeweleries, 60);
    ASSERT_NE(box, nullptr);
    Frames(1);
    EXPECT_FALSE(box->info->activeSelf());
    box->transform->SetLocalPosition({10, 0, 0});
    box->GetIn({0, 0, 0}, 0);
    // Unlike the ordinary box, which hides its lid after sliding in, this one turns it to -140
    // degrees about x and leaves it active; closing turns it back to 0.
    Seconds(3.6);
    EXPECT_TRUE(box->lid->activeSelf());
    EXPECT_TRUE(SameRotation(box->lid->transform->localRotation(), {-140, 0, 0}));
    box->isDone = true;
    box->CloseLead();
    Seconds(2.6);
    EXPECT_TRUE(box->lid->activeSelf());
    EXPECT_TRUE(SameRotation(box->lid->transform->localRotation(), {0, 0, 0}));
}

TEST_F(BoxTest, AnAcceptedObjectPunchesTheBodyAndAClosedBoxDropsItsLid) {
    BoxScript* box = MakeBox(level()->boxTemplate, Models::Donut_01, 2);
    box->transform->SetLocalPosition({10, 0, 0});
    box->GetIn({0, 0, 0}, 0);
    Seconds(3);
    // The lid must be hidden at this point, or finding it active after the close would prove
    // nothing.
    ASSERT_FALSE(box->lid->activeSelf());
    box->AddToBox(Spawn(Models::Donut_01));
    Seconds(0.1);
    EXPECT_LT(box->body->transform->localScale().y, 1);
    EXPECT_FLOAT_EQ(box->body->transform->localScale().x, 1);
    Seconds(2);
    EXPECT_EQ(box->body->transform->localScale(), glm::vec3(1));
    box->AddToBox(Spawn(Models::Donut_01));
    ASSERT_TRUE(box->isDone);
    EXPECT_TRUE(box->lid->activeSelf());
    // The lid's start pose is set within the closing AddToBox call: active, at size 0 and 15 away
    // along z. From there it grows and moves to its place while the sign shrinks to 0.
    EXPECT_EQ(box->lid->transform->localScale(), glm::vec3(0));
    EXPECT_EQ(box->lid->transform->localPosition(), glm::vec3(0, 0, 15));
    Seconds(2.5);
    EXPECT_NEAR(box->lid->transform->localScale().x, 1, 1e-4);
    EXPECT_NEAR(glm::length(box->lid->transform->localPosition()), 0, 1e-4);
    EXPECT_NEAR(box->info->transform->localScale().x, 0, 1e-4);
    EXPECT_TRUE(box->lid->activeSelf());
}
