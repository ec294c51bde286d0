// The bomb with real physics: its fizz, its second of suction and the blast, on a floor with loose
// objects, boxes and the level's object lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/PowerUpContent.h"
#include "level/LevelFixture.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/random/Random.h"
#include "powerups/BombScript.h"

namespace {
class Bomb : public LevelFixture {
protected:
    // Drop puts bombs under this holder, so it must exist before the first one.
    Bomb() { lc->objHolder = world().CreateGameObject("ObjHolder")->transform; }

    BombScript* Drop(glm::vec3 at) {
        GameObject* go = content::BombTemplate().Instantiate(lc->objHolder.get());
        go->transform->SetPosition(at);
        bomb = go->GetComponent<BombScript>();
        return bomb.get();
    }
    void UntilSuction() {
        while (bomb && !bomb->inSuction()) Frames(1);
    }
    // Runs to the end of the frame the bomb goes off in; returns where it was then.
    glm::vec3 UntilBlast() {
        glm::vec3 at(0.0f);
        while (bomb) {
            at = bomb->transform->position();
            drawsBeforeFrame = Random::drawCount();
            Frames(1);
        }
        return at;
    }
    // The suction pulls toward the point 3 units above the bomb.
    glm::vec3 Point() const { return bomb->transform->position() + glm::vec3(0, 3, 0); }

    // A pen of thick walls with a lid, around the bomb's spot at the origin: what the blast throws
    // comes down inside it.
    void Pen(float halfWidth, float height) {
        const float t = 2;  // thick enough that nothing thrown goes through
        auto wall = [&](glm::vec3 at, glm::vec3 size) {
            GameObject* go = world().CreateGameObject("Wall");
            go->transform->SetPosition(at);
            go->AddComponent<BoxCollider>()->size = size;
        };
        const float across = 2 * (halfWidth + t);
        wall({halfWidth + t / 2, height / 2, 0}, {t, height, across});
        wall({-halfWidth - t / 2, height / 2, 0}, {t, height, across});
        wall({0, height / 2, halfWidth + t / 2}, {across, height, t});
        wall({0, height / 2, -halfWidth - t / 2}, {across, height, t});
        wall({0, height + t / 2, 0}, {across, t, across});
    }
    // Objects in a grid of `nx` × `ny` × `nz` at `spacing`, its lowest layer on the floor, centred
    // on x and z at `centre`.
    std::vector<ObjScript*> Pile(int nx, int ny, int nz, float spacing, glm::vec2 centre = {0, 0}) {
        std::vector<ObjScript*> out;
        for (int x = 0; x < nx; ++x)
            for (int y = 0; y < ny; ++y)
                for (int z = 0; z < nz; ++z)
                    out.push_back(MakeObject(
                        Models::Donut_01, {centre.x + spacing * (static_cast<float>(x) - (nx - 1) / 2.0f),
                                           0.3f + spacing * static_cast<float>(y),
                                           centre.y + spacing * (static_cast<float>(z) - (nz - 1) / 2.0f)}));
        return out;
    }
    // The smallest distance between two of the objects' centres.
    static float Closest(const std::vector<ObjScript*>& objs) {
        float closest = 1e9f;
        for (size_t i = 0; i < objs.size(); ++i)
            for (size_t j = i + 1; j < objs.size(); ++j)
                closest = std::min(
                    closest, glm::distance(objs[i]->transform->position(), objs[j]->transform->position()));
        return closest;
    }

    // Turns false once the bomb is destroyed, which is what ends the waiting loops.
    Ref<BombScript> bomb;
    uint64_t drawsBeforeFrame = 0;
};

TEST_F(Bomb, FizzesThreeSecondsSucksForOneAndIsGone) {
    Drop({0, 0.5f, 0});
    Seconds(2.95);
    EXPECT_FALSE(bomb->inSuction());
    Seconds(0.1);
    EXPECT_TRUE(bomb->inSuction());
    Seconds(0.9);
    ASSERT_TRUE(bomb);
    Seconds(0.1);
    EXPECT_FALSE(bomb) << "gone after its blast";
}

TEST_F(Bomb, AnObjectRightUnderThePointGoesStraightUpWithAnImpulseOfFiveTo126) {
    std::vector<float> speeds;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Random::InitState(seed);
        Drop({0, 0.5f, 0});
        ObjScript* obj = MakeObject(Models::Donut_01, {3, 0.3f, 0});
        UntilSuction();
        // Straight above the bomb: d.x = d.z = 0.
        obj->transform->SetPosition(Point());
        // Clears the speed picked up during the fizz, so what is measured afterwards comes from
        // the suction second and the blast.
        Body(obj)->SetVelocity({0, 0, 0});
        UntilBlast();
        const glm::vec3 v = Body(obj)->velocity();
        EXPECT_NEAR(v.x, 0, 1e-3f) << "seed " << seed;
        EXPECT_NEAR(v.z, 0, 1e-3f) << "seed " << seed;
        // The upward impulse is a times m, with a from 5 to 14 and m from 1 to 9, as the upper
        // bound of an integer range is left out. That gives 5 × 1 = 5 at least and 14 × 9 = 126 at
        // most.
        EXPECT_GE(v.y, 5 - 1e-3f) << "seed " << seed;
        EXPECT_LE(v.y, 126 + 1e-3f) << "seed " << seed;
        speeds.push_back(v.y);
        ::Destroy(obj->gameObject);
        // Destroying an object leaves its entry in the list, so the next seed starts from an
        // emptied one.
        lc->allObjects.clear();
        Frames(1);
    }
    EXPECT_NE(*std::min_element(speeds.begin(), speeds.end()),
              *std::max_element(speeds.begin(), speeds.end()));
}

TEST_F(Bomb, TheBlastDrawsAThenMForEachObjectFreeOnesFirstThenAddedOnes) {
    const uint64_t seed = 31;
    Random::InitState(seed);
    std::vector<ObjScript*> order = {MakeObject(Models::Donut_01, {3, 0.3f, 2}),
                                     MakeObject(Models::Book_01, {-4, 0.3f, -1}),
                                     MakeObject(Models::Chair_01, {1, 0.3f, -5})};
    ObjScript* added = MakeObject(Models::Magnet, {-2, 0.3f, 4}, false);
    // Goes into the list of added objects by hand; the blast handles that list after the free
    // objects, hence its last place in the expected order.
    lc->addedObjects.emplace_back(added);
    order.push_back(added);
    Drop({0, 0.5f, 0});
    const glm::vec3 b = UntilBlast();

    // The same draws again, from the same point of the seeded stream.
    Random::InitState(seed);
    // Skips the draws made before the blast frame, so the next value is the first one the blast
    // used.
    for (uint64_t i = 0; i < drawsBeforeFrame; ++i) Random::value();
    for (ObjScript* o : order) {
        // The order of these two draws matters: swapped, they would take each other's place in the
        // stream and give other numbers.
        const int a = Random::Range(5, 15);
        const int m = Random::Range(1, 10);
        const glm::vec3 d = o->transform->position() - b;
        // The height difference is not used; a stands in its place. With d.x = 3, d.z = 2, a = 5
        // and m = 2 the impulse is (6, 10, 4).
        const glm::vec3 want = glm::vec3(d.x, static_cast<float>(a), d.z) * static_cast<float>(m);
        const glm::vec3 got = Body(o)->velocity();  // mass 1: the velocity is the impulse
        EXPECT_NEAR(got.x, want.x, 1e-3f) << ModelsName(o->objName);
        EXPECT_NEAR(got.y, want.y, 1e-3f) << ModelsName(o->objName);
        EXPECT_NEAR(got.z, want.z, 1e-3f) << ModelsName(o->objName);
    }
    EXPECT_EQ(Random::drawCount(), drawsBeforeFrame + 2 * order.size()) << "two draws an object, no more";
}

TEST_F(Bomb, DuringTheSuctionSecondEachObjectCoversAboutSixtyThreePercentAndNoneArrives) {
    const std::vector<glm::vec3> starts = {{3, 0.3f, 3},  {-3, 0.3f, 3},   {4.5f, 0.3f, 0},
                                           {0, 0.3f, -6}, {1.5f, 2.5f, 2}, {-2, 4, -1}};
    std::vector<ObjScript*> objs;
    for (glm::vec3 p : starts) objs.push_back(MakeObject(Models::Donut_01, p));
    for (float fps : {60.0f, 30.0f}) {
        for (size_t i = 0; i < objs.size(); ++i) {
            objs[i]->transform->SetPosition(starts[i]);
            Body(objs[i])->SetVelocity({0, 0, 0});
        }
        Drop({0, 0.5f, 0});
        while (!bomb->inSuction()) Frames(1, 1 / fps);
        const glm::vec3 point = Point();
        std::vector<float> before;
        for (auto* o : objs) before.push_back(glm::distance(o->transform->position(), point));
        while (bomb) Frames(1, 1 / fps);
        for (size_t i = 0; i < objs.size(); ++i) {
            const float after = glm::distance(objs[i]->transform->position(), point);
            const float covered = 1 - after / before[i];
            // 1 − e^−1 at a steady frame rate; gravity's share of each step takes a little off.
            EXPECT_NEAR(covered, 1 - std::exp(-1.0f), 0.05f) << "object " << i << " at " << fps << " fps";
            EXPECT_GT(after, 0.3f * before[i]) << "object " << i << " reached the point";
        }
    }
}

// Objects that touch one another at the start: pulled into a ball far smaller than the pile, they pass
// through each other rather than jam, so each still covers its share of the way, like a lone one.
TEST_F(Bomb, ATightPileFollowsThePullAsLooseObjectsDo) {
    const std::vector<ObjScript*> objs = Pile(4, 2, 4, 0.62f, {0, 4});  // spheres 0.6 across
    Drop({0, 0.5f, 0});
    UntilSuction();
    const glm::vec3 point = Point();
    std::vector<float> before;
    for (auto* o : objs) before.push_back(glm::distance(o->transform->position(), point));
    while (bomb) Frames(1);
    for (size_t i = 0; i < objs.size(); ++i) {
        const float covered = 1 - glm::distance(objs[i]->transform->position(), point) / before[i];
        EXPECT_NEAR(covered, 1 - std::exp(-1.0f), 0.05f) << "object " << i;
    }
}

// The pull leaves the objects sunk into each other; once thrown (or once the bomb is gone without its
// blast) they touch again, so none comes to rest inside another.
TEST_F(Bomb, PulledObjectsComeToRestApartWhetherThrownOrLeftByABombThatIsGone) {
    struct Case {
        const char* name;
        bool blast;
    };
    Pen(1.6f, 6);
    for (const Case& c : {Case{"thrown", true}, Case{"left by a bomb torn down before its blast", false}}) {
        const std::vector<ObjScript*> objs = Pile(3, 2, 3, 0.62f, {0, 0.9f});
        Drop({0, 0.5f, -0.9f});
        UntilSuction();
        Seconds(BombScript::kSuctionSeconds - 0.1);
        ASSERT_TRUE(bomb);
        ASSERT_LT(Closest(objs), 0.4f) << c.name << ": the pull sinks them into each other";
        if (c.blast)
            UntilBlast();
        else
            ::Destroy(bomb->gameObject);
        Seconds(4);
        // Spheres 0.6 across, resting against each other.
        EXPECT_GT(Closest(objs), 0.57f) << c.name;
        for (auto* o : objs) ::Destroy(o->gameObject);
        lc->allObjects.clear();
        Frames(1);
    }
}

TEST_F(Bomb, TakenObjectsStayPutButATakenMagnetStillListedIsPulledAndThrown) {
    BoxScript* box = MakeBox(Models::Donut_01, 3, {-3, 0, 6});
    MakeBox(Models::Book_01, 3, {3, 0, 6});
    ObjScript* taken = MakeObject(Models::Donut_01, {-3, 4, 6});
    ObjScript* magnet = MakeObject(Models::Magnet, {3, 4, 6}, false);
    lc->addedObjects.emplace_back(magnet);
    Seconds(2);
    ASSERT_EQ(taken->gameObject->tag, "none") << "the box took it";
    ASSERT_EQ(magnet->gameObject->tag, "none") << "the box took the magnet";
    ASSERT_TRUE(lc->allObjects.empty());
    const glm::vec3 takenAt = taken->transform->localPosition();

    Drop({0, 0.5f, 0});
    const glm::vec3 magnetStart = magnet->transform->position();
    UntilSuction();
    const float magnetBefore = glm::distance(magnet->transform->position(), Point());
    const glm::vec3 b = UntilBlast();
    // The box's own pull keeps the magnet near its walls; the bomb moves and throws it all the same.
    EXPECT_LT(glm::distance(magnet->transform->position(), b + glm::vec3(0, 3, 0)), magnetBefore);
    EXPECT_NE(magnet->transform->position(), magnetStart);
    EXPECT_GT(glm::length(Body(magnet)->velocity()), 5) << "thrown";
    EXPECT_LT(glm::distance(taken->transform->localPosition(), takenAt), 0.05f) << "left in the box";
    EXPECT_LT(glm::length(Body(taken)->velocity()), 1.0f);
    EXPECT_EQ(taken->transform->parent(), box->transform);
    Seconds(1);
    EXPECT_EQ(magnet->gameObject->layer, 9) << "still marked as taken once the throw is over";
}

TEST_F(Bomb, DestroyedObjectsAndObjectsWithoutABodyAreSkipped) {
    ObjScript* gone = MakeObject(Models::Donut_01, {2, 0.3f, 0});
    ObjScript* bodiless = MakeObject(Models::Book_01, {-2, 0.3f, 0});
    ::Destroy(bodiless->gameObject->GetComponent<Rigidbody>());
    ObjScript* plain = MakeObject(Models::Chair_01, {0, 0.3f, 3});
    Drop({0, 0.5f, 0});
    UntilSuction();
    ::Destroy(gone->gameObject);
    UntilBlast();
    EXPECT_EQ(lc->allObjects.size(), 3u) << "the list keeps its entries";
    // The skipped entries come before this object in the list, so its speed shows that the blast
    // went on past them.
    EXPECT_GT(glm::length(Body(plain)->velocity()), 5);
}
}  // namespace
