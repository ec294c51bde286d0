// The game in a real window, played with key, mouse and finger events put into SDL's own queue and read
// back by the window as a player's are. In a new player's first level every object dragged onto a
// place of its box — the front, the top of the front, the opening, the sign, the rail before it — and
// held there before it is let go lands in that box. In the menu the back key's quit question is drawn
// in front of the start panel and takes the taps.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/BoxTemplates.h"
#include "level/BoxScript.h"
#include "level/CatchObject.h"
#include "level/ObjScript.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/window/Window.h"

#include <glm/common.hpp>
#include "powerups/HandScript.h"
#include "state/GameSceneTest.h"
#include "support/UiTaps.h"
#include "window/WindowGameTest.h"

namespace {

class WindowInput : public WindowGameTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        Configure({{"keyChest", "false"}, {"dailyTask", "true"}})->isInTest = false;
        GameMaster::level = StartLevel();
        StartGameMaster();
        content::RegisterGameScenes(engine->scenes());
        HookInput();
        engine->scenes().LoadScene("Game_Invert");
    }
    // A new player: the first level starts by itself.
    virtual int StartLevel() const { return 1; }

    glm::vec2 ScreenOf(glm::vec3 p) const { return glm::vec2(Camera::main()->WorldToScreenPoint(p)); }

    // Presses where `obj` is seen (or a little beside it, where another object covers its middle)
    // until the finger holds an object of its kind.
    bool PickUp(const ObjScript& obj, bool touch, glm::vec2& at) {
        CatchObject* catcher = world().FindObjectOfType<CatchObject>();
        const glm::vec3 c = obj.transform->position();
        for (const glm::vec3 d : {glm::vec3(0), glm::vec3(0.25f, 0, 0), glm::vec3(-0.25f, 0, 0),
                                  glm::vec3(0, 0, 0.25f), glm::vec3(0, 0, -0.25f)}) {
            at = ScreenOf(c + d);
            Down(at, touch);
            Step();
            GameObject* held = catcher->currentObj.get();
            if (held && held->GetComponent<ObjScript>()->objName == obj.objName) return true;
            Up(at, touch);
            Step(30);  // anything picked by mistake drops back
        }
        return false;
    }

    // Drags an object of `obj`'s kind onto `aim`, holds it there for 1.5 s and lets go.
    void DragAndHold(const ObjScript& obj, glm::vec3 aim, bool touch) {
        glm::vec2 from;
        ASSERT_TRUE(PickUp(obj, touch, from)) << "no touch picks the " << ModelsName(obj.objName);
        const glm::vec2 to = ScreenOf(aim);
        for (int i = 1; i <= 20; ++i) {
            Move(from + (to - from) * (static_cast<float>(i) / 20), touch);
            Step();
        }
        Step(90);
        Up(to, touch);
        Step();
    }

    static Button* Named(GameObject* panel, const std::string& name) {
        for (Button* b : panel->GetComponentsInChildren<Button>())
            if (b->gameObject->name == name) return b;
        return nullptr;
    }
};

TEST_F(WindowInput, EveryObjectHeldOverAPlaceOfItsBoxLandsInIt) {
    LevelController* lc = level();
    for (int i = 0; i < 60 * 30 && !(lc && lc->hand && lc->hand->gameObject->activeSelf()); ++i) {
        Step();
        lc = level();
    }
    ASSERT_TRUE(lc && lc->hand && lc->hand->gameObject->activeSelf()) << "level 1 shows the tutorial hand";
    ASSERT_EQ(lc->boxes.size(), 2u);
    Step(60);  // the signs pop in

    // The tutorial's object first, with the mouse, held on its box's sign.
    Ref<ObjScript> first = lc->hand->obj;
    Ref<BoxScript> firstBox = lc->hand->box;
    ASSERT_TRUE(first && firstBox);
    DragAndHold(*first, firstBox->info->transform->position(), false);
    Step(90);
    EXPECT_EQ(firstBox->currentCount, 1) << "held over the sign";

    // The rest, each at another place of its box, by mouse and by finger in turn.
    Ref<BoxScript> box;
    for (const auto& b : lc->boxes)
        if (b && b != firstBox) box = b;
    ASSERT_TRUE(box);
    const glm::vec3 c = box->transform->position();
    const float front = content::kBoxInner + content::kBoxWall;
    const struct {
        const char* name;
        glm::vec3 at;
    } places[] = {{"the middle of its front", c + glm::vec3(0, content::kBoxHeight / 2, -front)},
                  {"the top of its front", c + glm::vec3(0, content::kBoxHeight, -front)},
                  {"its opening", c + glm::vec3(0, content::kBoxHeight, 0)},
                  {"its sign", box->info->transform->position()},
                  {"the rail before it", {c.x, 1.2f, 8.0f}}};
    int n = 0;
    for (const auto& place : places) {
        Ref<ObjScript> obj;
        for (const auto& o : lc->allObjects)
            if (o && o->objName == box->model && o->gameObject->CompareTag("obj")) obj = o;
        if (!obj) break;
        const int before = box->currentCount;
        DragAndHold(*obj, place.at, n % 2 == 1);
        Step(90);
        EXPECT_EQ(box->currentCount, before + 1)
            << "held over " << place.name << (n % 2 ? " by finger" : " by mouse");
        ++n;
    }
    EXPECT_EQ(n, box->maxCount) << "a try for every object the box asks for";
}

class WindowMenu : public WindowInput {
protected:
    int StartLevel() const override { return 6; }  // the menu comes first, every control works
};

TEST_F(WindowMenu, TheBackKeysQuitQuestionIsDrawnInFrontOfTheStartPanelAndTakesTheTaps) {
    Step(30);
    WindowManager* wm = windows();
    ASSERT_TRUE(wm->startPanel->activeSelf());
    Button* findOne = Named(wm->startPanel.get(), "FindOneButton");
    ASSERT_NE(findOne, nullptr);
    Key(SDL_KEYDOWN, SDLK_AC_BACK);
    Key(SDL_KEYUP, SDLK_AC_BACK);
    Step(30);
    ASSERT_TRUE(wm->exitPanel->activeSelf());
    Button* cancel = Named(wm->exitPanel.get(), "CancelButton");
    Button* quit = Named(wm->exitPanel.get(), "QuitButton");
    ASSERT_TRUE(cancel && quit);
    const std::vector<uint8_t> shot = Draw("QuitQuestionOverTheStartPanel");
    // The question's buttons show their own colours; the start panel's find-one button is dimmed
    // behind the question's shade wherever it is not covered by the question's card.
    // Beside the caption, whose letters carry a dark rim: the button's own face.
    auto face = [](const Button& b) {
        const auto corners = b.gameObject->GetComponent<Graphic>()->ScreenCorners();
        return glm::vec2(glm::mix(corners[0].x, corners[2].x, 0.1f),
                         glm::mix(corners[0].y, corners[1].y, 0.45f));
    };
    const glm::vec4 c = PixelAt(shot, face(*cancel));
    EXPECT_GT(c.g, c.r + 0.25f) << "Cancel shows green";
    const glm::vec4 q = PixelAt(shot, face(*quit));
    EXPECT_GT(q.r, q.g + 0.25f) << "Quit shows red";
    // A tap on Cancel only closes the question.
    Mouse(SDL_MOUSEBUTTONDOWN, CentreOf(*cancel));
    Step();
    Mouse(SDL_MOUSEBUTTONUP, CentreOf(*cancel));
    Step(5);
    EXPECT_FALSE(wm->exitPanel->activeSelf());
    EXPECT_FALSE(level()->isGameStarted) << "no level starts behind the question";
    EXPECT_TRUE(wm->startPanel->activeSelf());
    // The find-one button takes its tap again now.
    Mouse(SDL_MOUSEBUTTONDOWN, CentreOf(*findOne));
    Step();
    Mouse(SDL_MOUSEBUTTONUP, CentreOf(*findOne));
    Step();
    EXPECT_TRUE(level()->findOne);
}

}  // namespace
