// Throws from the far part of the real play area, through scripted input: one over a box lands in that
// box; one that misses every box comes back into the area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/PlayArea.h"
#include "level/BoxScript.h"
#include "level/CatchObject.h"
#include "level/ObjScript.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "state/GameSceneTest.h"

namespace {
// Fixture that builds boxes and objects straight from the level's templates, then moves them only
// through scripted pointer events, so a throw passes through the same picking and carrying code as
// a touch.
class ThrowIntoBoxTest : public GameSceneTest {
protected:
    void SetUp() override {
        LoadGameScene(0, 2);
        Input::Attach(*engine);
        windows()->CloseStartPanel();  // as a level start does: the panel would catch the touches
    }

    // The row of a full batch, laid out as the level lays it out.
    static float RowX(int i, int n) {
        const float size = 2.7f, space = 0.2f;
        // Centres are 2.9 apart and symmetric about 0, starting from the positive side: for n = 4
        // they are 4.35, 1.45, -1.45 and -4.35, and for n = 1 the single box stands at 0.
        return (space / 2 + size / 2) * static_cast<float>(n - 1) - (size + space) * static_cast<float>(i);
    }
    BoxScript* PlaceBox(Models kind, float x) {
        GameObject* go = level()->boxTemplate.Instantiate(level()->boxHolder.get());
        go->transform->SetLocalPosition({x, 0, 0});
        auto* box = go->GetComponent<BoxScript>();
        box->FillRequierements(kind, 10);
        // The box also goes into the level's own list, as it is made here and not by the level.
        level()->boxes.emplace_back(box);
        return box;
    }
    ObjScript* Spawn(const Template& t, glm::vec3 at) {
        GameObject* go = t.Instantiate(level()->objHolder.get());
        go->transform->SetPosition(at);
        return go->GetComponent<ObjScript>();
    }
    // Picks the object, carries it over (x, z) of the far part and lets go there.
    void ThrowFrom(ObjScript* obj, float x, float z) {
        Camera* cam = Camera::main();
        CatchObject* catcher = world().FindObjectOfType<CatchObject>();
        // Lets the object drop and settle first, so the press is aimed at where it lies now.
        Seconds(0.5);
        glm::vec2 pointer(cam->WorldToScreenPoint(obj->transform->position()));
        ScriptedInput::PointerDown(pointer);
        Frames(1);
        // Had the press caught nothing or something else, the rest of the gesture would say
        // nothing about this object.
        ASSERT_EQ(catcher->currentObj.get(), obj->gameObject);
        // Carry height rises linearly with z, from yMaxSize - ySize at zMin to yMaxSize at zMax.
        // The screen point depends on it: projecting (x, z) at another height would put the
        // pointer over a different spot.
        const float height =
            catcher->yMaxSize - (catcher->zMax - z) / (catcher->zMax - catcher->zMin) * catcher->ySize;
        const glm::vec2 to(cam->WorldToScreenPoint({x, height, z}));
        // The pointer variable keeps the starting point during the loop, so each frame covers a
        // twentieth of the path and i = 20 arrives exactly at the target.
        for (int i = 1; i <= 20; ++i) {
            ScriptedInput::PointerMove(pointer + (to - pointer) * (static_cast<float>(i) / 20));
            Frames(1);
        }
        pointer = to;
        // The pointer rests before letting go, so the release is a drop from a held position and
        // not a flick.
        Seconds(1.5);
        ScriptedInput::PointerUp(pointer);
        Frames(1);
    }
};

TEST_F(ThrowIntoBoxTest, ThrowOverABoxFromTheFarPartLandsInThatBox) {
    const Template& kind = level()->objTemplates.at(0);
    const Models model = kind.prototypeComponent<ObjScript>()->objName;
    const Models other = level()->objTemplates.at(1).prototypeComponent<ObjScript>()->objName;
    std::vector<BoxScript*> row;
    // Every box starts out wanting the other kind, which leaves the one under test as the only
    // taker for the thrown object.
    for (int i = 0; i < 4; ++i) row.push_back(PlaceBox(other, RowX(i, 4)));
    int tries = 0, landed = 0;
    for (int i = 0; i < 4; ++i) {
        row[static_cast<size_t>(i)]->FillRequierements(model, 10);
        // Keeps the release point of the outer boxes, at 4.35 either way, within the side limits
        // of the area.
        const float bx = std::clamp(RowX(i, 4), -content::kAreaHalfWidth, content::kAreaHalfWidth);
        for (float z : {4.5f, 6.0f, 7.5f}) {
            ObjScript* obj = Spawn(kind, {bx * 0.6f, 1, -2});
            ThrowFrom(obj, bx, z);
            Seconds(2);
            ++tries;
            // A box that takes an object becomes its parent; until then the parent is the level's
            // object holder.
            if (obj->transform->parent() == row[static_cast<size_t>(i)]->transform) {
                ++landed;
            } else {
                // Not fatal, so one run reports each miss among the twelve throws.
                ADD_FAILURE() << "thrown from (" << bx << ", " << z << ") over box " << i << ", it lies at ("
                              << obj->transform->position().x << ", " << obj->transform->position().y << ", "
                              << obj->transform->position().z << ")";
            }
        }
        // Back to the other kind before the next box has its turn.
        row[static_cast<size_t>(i)]->FillRequierements(other, 10);
    }
    EXPECT_EQ(landed, tries);
}

TEST_F(ThrowIntoBoxTest, ThrowThatMissesEveryBoxComesBackIntoTheArea) {
    const Template& kind = level()->objTemplates.at(0);
    const Models other = level()->objTemplates.at(1).prototypeComponent<ObjScript>()->objName;
    PlaceBox(other, RowX(0, 1));  // a batch of one box, in the middle of the row
    // With the box centred on 0 and 2.7 wide, its edge is at 1.35, so the inner throws pass just
    // 0.15 beside it and the outer ones go wide.
    for (float x : {-4.5f, -1.5f, 1.5f, 4.5f}) {
        ObjScript* obj = Spawn(kind, {x * 0.6f, 1, -2});
        ThrowFrom(obj, x, 7);
        // Longer than the 2 s given to a landing, since the object also has to travel back.
        Seconds(6);
        const glm::vec3 p = obj->transform->position();
        EXPECT_EQ(obj->gameObject->tag, "obj");
        EXPECT_LE(std::fabs(p.x), content::kAreaHalfWidth) << "thrown at x " << x;
        EXPECT_LE(std::fabs(p.z), content::kAreaHalfDepth) << "thrown at x " << x;
        // Catches an object that sank through the floor while its x and z still look right.
        EXPECT_GT(p.y, -0.5f) << "thrown at x " << x;
    }
}
}  // namespace
