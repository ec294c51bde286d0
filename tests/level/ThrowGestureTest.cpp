// The gestures players throw with, through scripted input in the real scene: each aimed at a point
// on one of the four row boxes — its front, the top of its front, its opening, its sign — must land
// in that box; a short drag drops the object near where it was let go; a tap never throws.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "BoxRowScene.h"
#include "platform/physics/Rigidbody.h"

namespace {

enum class Gesture { HoldOverBox, Drag, Flick };

struct GestureCase {
    const char* name;
    Gesture gesture;
    int frames;   // the drag's frames
    float speed;  // a flick's speed, in pixels of the 1080 × 1920 reference screen per frame
};
std::ostream& operator<<(std::ostream& os, const GestureCase& c) {
    return os << c.name;
}

class ThrowGesture : public BoxRowScene, public ::testing::WithParamInterface<GestureCase> {
protected:
    // Picks `obj` and throws it at `aim` with the gesture of the case.
    void Throw(ObjScript* obj, glm::vec3 aim) {
        PickUp(obj);
        const GestureCase& c = GetParam();
        const glm::vec2 to = ScreenOf(aim);
        switch (c.gesture) {
            case Gesture::HoldOverBox:
                Drag(to, 20);
                Seconds(1.5);
                Release();
                break;
            case Gesture::Drag:
                Drag(to, c.frames);
                Release();  // on the next frame, where the finger came to
                break;
            case Gesture::Flick: {
                // A quick stroke toward the box, let go while moving and well short of it.
                const float step = c.speed * static_cast<float>(cam->pixelHeight) / 1920.0f;
                const glm::vec2 from = pointer, dir = glm::normalize(to - from);
                const float length = glm::length(to - from) * 0.55f;
                for (float done = step; done < length; done += step) MoveTo(from + dir * done);
                Release(pointer + dir * step);
                break;
            }
        }
    }
};

TEST_P(ThrowGesture, LandsInTheBoxAimedAt) {
    const Models other = ModelOf(4);
    std::vector<BoxScript*> row = PlaceRow(other, 99);
    int tries = 0, landed = 0;
    for (int i = 0; i < kRow; ++i) {
        BoxScript* box = row[static_cast<size_t>(i)];
        const std::vector<glm::vec3> aims = AimPoints(*box);
        for (size_t a = 0; a < aims.size(); ++a) {
            const int kind = (i + static_cast<int>(a)) % 4;
            box->FillRequierements(ModelOf(kind), 99);
            // From the middle of the area, offset toward the box's side, as a pile spreads.
            ObjScript* obj = Spawn(Kind(kind), {RowX(i) * 0.4f, 1, -2.0f + static_cast<float>(a)});
            Throw(obj, aims[a]);
            Seconds(2.5);
            ++tries;
            if (InBox(obj, box))
                ++landed;
            else
                ADD_FAILURE() << "aimed at point " << a << " of box " << i << ", it lies at " << Where(obj);
            box->FillRequierements(other, 99);
        }
    }
    EXPECT_GE(landed, tries - 1) << landed << " of " << tries;
}

INSTANTIATE_TEST_SUITE_P(Table, ThrowGesture,
                         ::testing::Values(GestureCase{"HoldOverBox", Gesture::HoldOverBox, 20, 0},
                                           GestureCase{"ReleaseAfter6FrameDrag", Gesture::Drag, 6, 0},
                                           GestureCase{"ReleaseAfter10FrameDrag", Gesture::Drag, 10, 0},
                                           GestureCase{"ReleaseAfter30FrameDrag", Gesture::Drag, 30, 0},
                                           GestureCase{"FlickAt30", Gesture::Flick, 0, 30},
                                           GestureCase{"FlickAt60", Gesture::Flick, 0, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

class ShortThrows : public BoxRowScene {};

TEST_F(ShortThrows, ADragShortOfTheFarPartDropsTheObjectNearWhereItWasLetGo) {
    PlaceRow(ModelOf(0));
    // Slow strokes forward and to the sides in the near half, let go still or while still moving.
    struct Stroke {
        glm::vec3 from, to;
        bool moving;
    };
    const Stroke strokes[] = {{{0, 1, -5}, {0, 1, -2}, false},   {{0, 1, -5}, {0, 1, -2}, true},
                              {{-3, 1, -4}, {-1, 1, 0}, false},  {{-3, 1, -4}, {-1, 1, 0}, true},
                              {{3, 1, -1}, {1.5f, 1, 2}, false}, {{3, 1, -1}, {1.5f, 1, 2}, true}};
    for (const Stroke& s : strokes) {
        ObjScript* obj = Spawn(Kind(4), s.from);  // a book: it lies where it falls
        PickUp(obj);
        const glm::vec3 to(s.to.x, catcher->CarryHeightAt(s.to.z), s.to.z);
        Drag(ScreenOf(to), 40);
        const glm::vec3 letGo = obj->transform->position();
        ASSERT_LT(letGo.z, 4) << "the stroke stays short of the far part";
        if (s.moving)
            Release(pointer + (ScreenOf(to) - ScreenOf({s.from.x, to.y, s.from.z})) / 40.0f);
        else
            Release();
        Seconds(3);
        const glm::vec3 p = obj->transform->position();
        SCOPED_TRACE(std::string(s.moving ? "moving" : "still") + " from z " + std::to_string(s.from.z));
        EXPECT_EQ(obj->gameObject->tag, "obj");
        EXPECT_GE(p.z, letGo.z - 0.75f) << "never back toward the player; it lies at " << Where(obj);
        EXPECT_LT(glm::length(glm::vec2(p.x - letGo.x, p.z - letGo.z)), 4.0f) << Where(obj);
        EXPECT_LE(std::fabs(p.x), 5.0f);
        EXPECT_LE(std::fabs(p.z), 8.0f);
    }
}

TEST_F(ShortThrows, ATapWhosePressAndReleaseShareAFrameNeverThrows) {
    PlaceRow(ModelOf(0));
    // A carry and a throw first, so a stale last motion would be at hand for the taps.
    ObjScript* first = Spawn(Kind(0), {0, 1, -3});
    PickUp(first);
    Drag(ScreenOf({4, catcher->CarryHeightAt(6), 6}), 8);
    Release();
    Seconds(2);
    for (int i = 0; i < 20; ++i) {
        const glm::vec3 at(-4.0f + 2.0f * static_cast<float>(i % 5), 1,
                           -6.0f + 3.5f * static_cast<float>(i / 5));
        ObjScript* obj = Spawn(Kind(i % 4), at);
        Seconds(0.5);
        const glm::vec2 screen = ScreenOf(obj->transform->position());
        ScriptedInput::PointerDown(screen);
        ScriptedInput::PointerUp(screen);
        Frames(1);
        EXPECT_FALSE(catcher->currentObj);
        const float speed = glm::length(obj->gameObject->GetComponent<Rigidbody>()->velocity());
        EXPECT_LT(speed, 3.0f) << "tap " << i << " at " << Where(obj);
        Seconds(1.5);
        EXPECT_LT(obj->transform->position().y, 3.0f) << "tap " << i << " lies at " << Where(obj);
        EXPECT_EQ(obj->gameObject->tag, "obj");
    }
}

}  // namespace
