#pragma once
// The real game scene during play with a full row of four boxes standing where the level puts them,
// and a finger to drive through scripted input: press, move, release, each taking effect in the next
// frame as a player's events do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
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
#include "platform/input/ScriptedInput.h"
#include "state/GameSceneTest.h"

class BoxRowScene : public GameSceneTest {
protected:
    static constexpr int kRow = 4;

    void SetUp() override {
        GameMaster::level = 2;  // level 1 would start itself
        // Timed levels need their lengths, or their timers would end them the moment they show.
        Configure({{"bonusTime", "60"}, {"findOneTime", "60"}, {"dailyTask", "true"}, {"keyChest", "true"}})
            ->isInTest = false;
        StartGameMaster();
        content::RegisterGameScenes(engine->scenes());
        engine->scenes().LoadScene("Game_Invert");
        Frames(1);  // built; the screen fit comes with the next frame
        const glm::ivec2 screen = ScreenSize();
        controller()->mainCamera->GetComponent<Camera>()->SetScreenSize(screen.x, screen.y);
        Frames(1);
        Input::Attach(*engine);
        windows()->CloseStartPanel();  // as a level start does: the panel would catch the touches
        level()->isGameStarted = true;
        catcher = world().FindObjectOfType<CatchObject>();
        cam = Camera::main();
        ASSERT_NE(catcher, nullptr);
        ASSERT_NE(cam, nullptr);
    }
    // The screen the scene is fitted to, in pixels.
    virtual glm::ivec2 ScreenSize() const { return {1080, 1920}; }

    // The row of a full batch, laid out as the level lays it out.
    float RowX(int i, int n = kRow) {
        const float size = level()->boxesSize, space = level()->boxesSpace;
        return (space / 2 + size / 2) * static_cast<float>(n - 1) - (size + space) * static_cast<float>(i);
    }
    BoxScript* PlaceBox(Models kind, float x, int count = 10) {
        GameObject* go = level()->boxTemplate.Instantiate(level()->boxHolder.get());
        go->transform->SetLocalPosition({x, 0, 0});
        auto* box = go->GetComponent<BoxScript>();
        box->FillRequierements(kind, count);
        level()->boxes.emplace_back(box);
        return box;
    }
    std::vector<BoxScript*> PlaceRow(Models kind, int count = 10) {
        std::vector<BoxScript*> row;
        for (int i = 0; i < kRow; ++i) row.push_back(PlaceBox(kind, RowX(i), count));
        return row;
    }
    const Template& Kind(int i) { return level()->objTemplates.at(static_cast<size_t>(i)); }
    Models ModelOf(int i) { return Kind(i).prototypeComponent<ObjScript>()->objName; }
    ObjScript* Spawn(const Template& t, glm::vec3 at) {
        GameObject* go = t.Instantiate(level()->objHolder.get());
        go->transform->SetPosition(at);
        return go->GetComponent<ObjScript>();
    }

    glm::vec2 ScreenOf(glm::vec3 p) const { return glm::vec2(cam->WorldToScreenPoint(p)); }
    // Places on a box a person points at: the middle of its front, the top of its front, the middle
    // of its opening, the middle of its sign.
    std::vector<glm::vec3> AimPoints(const BoxScript& box) const {
        const glm::vec3 c = box.transform->position();
        const float front = content::kBoxInner + content::kBoxWall;
        return {c + glm::vec3(0, content::kBoxHeight / 2, -front),
                c + glm::vec3(0, content::kBoxHeight, -front), c + glm::vec3(0, content::kBoxHeight, 0),
                box.info->transform->position()};
    }

    void Press(glm::vec2 at) {
        pointer = at;
        ScriptedInput::PointerDown(at);
        Frames(1);
    }
    void MoveTo(glm::vec2 at) {
        pointer = at;
        ScriptedInput::PointerMove(at);
        Frames(1);
    }
    // Moves in `frames` even steps.
    void Drag(glm::vec2 to, int frames) {
        const glm::vec2 from = pointer;
        for (int i = 1; i <= frames; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / frames));
    }
    void Release() { Release(pointer); }
    void Release(glm::vec2 at) {
        pointer = at;
        ScriptedInput::PointerUp(at);
        Frames(1);
    }
    // Lets a freshly spawned object come to rest and picks it where it lies.
    void PickUp(ObjScript* obj) {
        Seconds(0.5);
        Press(ScreenOf(obj->transform->position()));
        ASSERT_EQ(catcher->currentObj.get(), obj->gameObject) << "the touch on the object picks it";
    }
    static std::string Where(const ObjScript* obj) {
        const glm::vec3 p = obj->transform->position();
        return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
    }
    bool InBox(const ObjScript* obj, const BoxScript* box) const {
        return obj->transform->parent() == box->transform;
    }

    CatchObject* catcher = nullptr;
    Camera* cam = nullptr;
    glm::vec2 pointer{0.0f};
};
