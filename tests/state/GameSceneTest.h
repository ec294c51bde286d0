#pragma once
// The real game scene, built through the scene manager, with a GameMaster carried over from the first
// scene and a few gift templates.

#include <memory>
#include <string>
#include <vector>

#include "StateTest.h"
#include "content/GameScenes.h"
#include "level/LevelController.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/Button.h"
#include "screens/WindowManager.h"
#include "services/ABTest_Script.h"
#include "state/GameController.h"

class GameSceneTest : public StateTest {
protected:
    // Level 2 and up opens on the start panel, so the tests start from the menu.
    void LoadGameScene(int giftTemplates = 4, int startLevel = 2) {
        GameMaster::level = startLevel;
        StartGameMaster();
        content::RegisterGameScenes(engine->scenes());
        engine->scenes().LoadScene("Game_Invert");
        Frames(1);
        // The stand tests count on their own gifts, not the authored ones.
        level()->specialTemplates.clear();
        for (int i = 0; i < giftTemplates; ++i) level()->specialTemplates.push_back(GiftTemplate(i));
        Frames(1);
    }

    static Template GiftTemplate(int i) {
        return Template("Gift" + std::to_string(i), [i](World& w, Transform* parent) {
            GameObject* go = w.CreateGameObject("Gift" + std::to_string(i), parent);
            go->AddComponent<MeshFilter>()->sharedMesh = FakeMesh(i);
            return go;
        });
    }
    // Meshes are compared by identity only; the pointer is never followed.
    static std::shared_ptr<Mesh> FakeMesh(int i) {
        static auto owner = std::make_shared<int>(0);
        return std::shared_ptr<Mesh>(owner, reinterpret_cast<Mesh*>(0x1000 + 0x10 * i));
    }

    // The configuration as authored defaults, with no fetch.
    ABTest_Script* Configure(std::vector<DictionaryElements> values) {
        world().BeginBuild();
        auto* config = world().CreateGameObject("ABTest")->AddComponent<ABTest_Script>();
        config->androidElements = std::move(values);
        world().EndBuild();
        return config;
    }

    GameController* controller() { return GameController::_Instance.get(); }
    LevelController* level() { return LevelController::_Instance.get(); }
    WindowManager* windows() { return WindowManager::_Instance.get(); }
    // Clicks the button at a path under the window manager's canvas, which must be shown.
    void ClickAt(const std::string& path) {
        Transform* t = windows()->transform->Find(path);
        ASSERT_NE(t, nullptr) << path;
        auto* button = t->gameObject->GetComponent<Button>();
        ASSERT_TRUE(button && button->gameObject->activeInHierarchy()) << path;
        EXPECT_TRUE(button->Click()) << path;
    }
    bool standShown() {
        return controller()->standCamera->activeSelf() && !controller()->mainCamera->activeSelf();
    }
};
