// The level screen at the phone and tablet shapes the game runs on: every box of a full row, its sign
// and counter, and the air its throws fly through are on screen and under no interface element of
// the level being played.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "BoxRowScene.h"
#include "content/PlayArea.h"
#include "level/CompleteBox.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "powerups/InGameKeyHolder.h"
#include "screens/DailyTasks.h"
#include "screens/GiftProgress.h"
#include "screens/LevelProgressBar.h"
#include "services/ParticleManager.h"

namespace {

struct Shape {
    const char* name;
    int width, height;
};
std::ostream& operator<<(std::ostream& os, const Shape& s) {
    return os << s.name;
}

enum class Mode { Main, Bonus, FindOne };

struct Rect {
    std::string name;
    glm::vec2 lo, hi;
    // The interface piece it belongs to (the top bar, the progress bar…); floating words have none.
    const Transform* piece = nullptr;
    bool Contains(glm::vec2 p) const { return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y; }
    bool Overlaps(const Rect& o) const {
        return lo.x < o.hi.x - 1 && o.lo.x < hi.x - 1 && lo.y < o.hi.y - 1 && o.lo.y < hi.y - 1;
    }
};

class ScreenLayout : public BoxRowScene, public ::testing::WithParamInterface<Shape> {
protected:
    glm::ivec2 ScreenSize() const override { return {GetParam().width, GetParam().height}; }

    // Shows what the interface shows during a level of `mode`, with everything that may come and go
    // at its largest: three keys, a sticker, the gift gauge, a praise word and a floating text.
    void ShowInterfaceOf(Mode mode) {
        WindowManager* wm = windows();
        wm->CloseStartPanel();
        level()->bonusLevel = mode == Mode::Bonus;
        level()->findOne = mode == Mode::FindOne;
        GameMaster::keyCount = 3;
        wm->keysHolder->SetActive(mode == Mode::Main);
        wm->keysHolder->GetComponent<InGameKeyHolder>()->SetKeys();
        wm->shopBtn->SetActive(mode == Mode::Main);
        wm->dailyBtn->SetActive(true);
        controller()->daily->notif->SetActive(true);
        wm->progressBar->SetActive(mode == Mode::Main);
        auto* bar = wm->progressBar->transform->GetChild(0)->gameObject->GetComponent<LevelProgressBar>();
        bar->bonusSticker->SetActive(true);
        level()->gift->gameObject->SetActive(true);
        level()->timerGO->SetActive(mode != Mode::Main);
        wm->bonusTextInGame->SetActive(mode == Mode::Bonus);
        ParticleManager* pm = ParticleManager::_Instance.get();
        pm->TextParticleShow("Level 12", 30);
        pm->texts.front()->SetActive(true);
        Seconds(0.6);  // laid out, popped in
    }

    // The rectangles of every interface element drawn now, in screen pixels.
    std::vector<Rect> ShownRects() {
        std::vector<Rect> out;
        Canvas* canvas = windows()->gameObject->GetComponent<Canvas>();
        canvas->UpdateLayout();
        for (Graphic* g : canvas->Graphics()) {
            if (g->drawColor().a <= 0.01f) continue;
            if (auto* text = dynamic_cast<Text*>(g); text && text->text.empty()) continue;
            const auto corners = g->ScreenCorners();
            Rect r{g->gameObject->name, corners[0], corners[0]};
            for (const glm::vec2 c : corners) {
                r.lo = glm::min(r.lo, c);
                r.hi = glm::max(r.hi, c);
            }
            if (r.hi.x - r.lo.x < 1 || r.hi.y - r.lo.y < 1) continue;
            r.piece = PieceOf(*g->transform);
            out.push_back(r);
        }
        return out;
    }

    // The child of the canvas, or of its fixed layer, that holds an element; none for the moving layer.
    const Transform* PieceOf(const Transform& element) {
        const Transform* root = windows()->transform;
        const Transform* fixed = windows()->staticPanel->transform;
        const Transform* moving = windows()->dynamicPanel->transform;
        for (const Transform* t = &element; t; t = t->parent()) {
            if (t->parent() == moving || t == moving) return nullptr;
            if (t->parent() == root || t->parent() == fixed) return t;
        }
        return nullptr;
    }

    // Every element lies wholly on the screen, and the pieces of the interface keep apart.
    void ExpectLaidOut(const std::vector<Rect>& rects) {
        const glm::vec2 screen(static_cast<float>(cam->pixelWidth), static_cast<float>(cam->pixelHeight));
        for (const Rect& r : rects) {
            EXPECT_TRUE(r.lo.x >= -0.5f && r.lo.y >= -0.5f && r.hi.x <= screen.x + 0.5f &&
                        r.hi.y <= screen.y + 0.5f)
                << r.name << " is cut by the screen's edge: (" << r.lo.x << ", " << r.lo.y << ") to ("
                << r.hi.x << ", " << r.hi.y << ")";
            for (const Rect& o : rects) {
                if (&r < &o && r.piece && o.piece && r.piece != o.piece) {
                    EXPECT_FALSE(r.Overlaps(o)) << r.name << " overlaps " << o.name;
                }
            }
        }
    }

    // Fails for a point off the screen or under an interface element.
    void ExpectClear(const std::vector<Rect>& rects, glm::vec3 world, const std::string& what) {
        const glm::vec3 s = cam->WorldToScreenPoint(world);
        const glm::vec2 p(s);
        const bool onScreen = s.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(cam->pixelWidth) &&
                              p.y <= static_cast<float>(cam->pixelHeight);
        EXPECT_TRUE(onScreen) << what << " is off the screen at (" << p.x << ", " << p.y << ")";
        for (const Rect& r : rects)
            EXPECT_FALSE(r.Contains(p)) << what << " at (" << p.x << ", " << p.y << ") is under " << r.name;
    }

    static std::vector<glm::vec3> CornersOf(const MeshFilter& mf) {
        const Bounds& b = mf.sharedMesh->bounds();
        std::vector<glm::vec3> out;
        for (int i = 0; i < 8; ++i)
            out.push_back(mf.transform->TransformPoint(
                {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z}));
        return out;
    }

    // A throw into `box` from the far edge of the area, followed frame by frame until the box takes it.
    std::vector<glm::vec3> FlightInto(BoxScript* box, int kind) {
        box->FillRequierements(ModelOf(kind), 99);
        ObjScript* obj = Spawn(Kind(kind), {box->transform->position().x * 0.4f, 1, 0});
        PickUp(obj);
        std::vector<glm::vec3> path;
        Drag(ScreenOf(box->info->transform->position()), 20);
        Seconds(1);
        Release();
        for (int i = 0; i < 120 && !InBox(obj, box); ++i) {
            path.push_back(obj->transform->position());
            Frames(1);
        }
        EXPECT_TRUE(InBox(obj, box)) << "the throw lands in the box; it lies at " << Where(obj);
        return path;
    }
};

TEST_P(ScreenLayout, TheBoxRowItsSignsAndItsThrowsStayInViewAndClearOfTheInterface) {
    std::vector<BoxScript*> row = PlaceRow(ModelOf(4));
    for (Mode mode : {Mode::Main, Mode::Bonus, Mode::FindOne}) {
        SCOPED_TRACE(mode == Mode::Main    ? "main level"
                     : mode == Mode::Bonus ? "bonus level"
                                           : "find-one level");
        ShowInterfaceOf(mode);
        const std::vector<Rect> rects = ShownRects();
        ASSERT_GT(rects.size(), 8u) << "the interface of a level is shown";
        ExpectLaidOut(rects);
        for (int i = 0; i < kRow; ++i) {
            BoxScript* box = row[static_cast<size_t>(i)];
            const std::string name = "box " + std::to_string(i);
            for (const glm::vec3 c : CornersOf(*box->info->GetComponentInChildren<MeshFilter>()))
                ExpectClear(rects, c, name + "'s sign corner");
            for (const glm::vec3 c : CornersOf(*box->body->GetComponent<MeshFilter>()))
                ExpectClear(rects, c, name + "'s body corner");
            ExpectClear(rects, box->countTxt->transform->position(), name + "'s counter");
            // The air a throw crosses into the box: over the far edge at carry height, over the box.
            const float x = box->transform->position().x;
            for (const float dx : {-1.0f, 1.0f}) {
                ExpectClear(rects, {x + dx, catcher->yMaxSize, catcher->zMax}, name + "'s air over the edge");
                ExpectClear(rects, {x + dx, catcher->yMaxSize, box->transform->position().z},
                            name + "'s air over the box");
            }
        }
    }
    // The throws themselves, seen over the main level's interface.
    ShowInterfaceOf(Mode::Main);
    const std::vector<Rect> rects = ShownRects();
    for (int i = 0; i < kRow; ++i)
        for (const glm::vec3 p : FlightInto(row[static_cast<size_t>(i)], i))
            ExpectClear(rects, p, "a throw into box " + std::to_string(i));
}

// The payout show's row of five boxes, seen from the camera, stands between the side walls: every corner
// of every box, followed down its line of sight to the height of the walls' tops, lands inside them.
TEST_P(ScreenLayout, ThePayoutShowsRowOfFiveStandsBetweenTheSideWalls) {
    for (int i = 0; i < 5; ++i) level()->AddToCompleteContainer(ModelOf(i), 3);
    level()->LevelComplete();
    Seconds(7 + 3);  // the grid comes after 7 s and its boxes have grown in
    ASSERT_EQ(level()->completeBoxes.size(), 5u);
    const glm::vec3 eye = cam->transform->position();
    for (const auto& box : level()->completeBoxes)
        for (const MeshFilter* mf : box->gameObject->GetComponentsInChildren<MeshFilter>()) {
            if (mf->gameObject->name != "Body" && mf->gameObject->name != "Lid") continue;
            for (const glm::vec3 c : CornersOf(*mf)) {
                const float t = (eye.y - content::kWallHeight) / (eye.y - c.y);
                const float x = eye.x + (c.x - eye.x) * t;
                EXPECT_LE(std::abs(x), content::kAreaHalfWidth)
                    << mf->gameObject->name << " of a box at x " << box->transform->position().x
                    << " is seen past a side wall, at x " << x;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayout,
                         ::testing::Values(Shape{"Phone9x16", 1080, 1920}, Shape{"Tall9x19_5", 1080, 2340},
                                           Shape{"Tall9x21", 1080, 2520}, Shape{"Tablet3x4", 1536, 2048}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
