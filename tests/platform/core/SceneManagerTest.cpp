/*
 * Checks that scene loads are deferred: a request leaves the current scene in place, and the
 * switch happens as frames run. The fixture registers two small scenes whose builders each create
 * one named object, so finding that name shows which scene is loaded. The tests cover loads by
 * index and by name, objects kept across loads, and requests for scenes that were not registered.
 */
#include "platform/core/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"
#include "support/EngineTest.h"

namespace {
class Loader : public Component {
public:
    std::shared_ptr<AsyncOperation> op;
    bool requested = false;
    void Update() override {
        if (!requested) {
            // Keeps a later Update from asking for the load a second time.
            requested = true;
            op = SceneManager::Get().LoadSceneAsync("Game_Invert");
        }
    }
};

class SceneManagerTest : public EngineTest {
protected:
    SceneManagerTest() {
        scenes().Register(0, "Loading", [](World& w) { w.CreateGameObject("loading screen"); });
        scenes().Register(1, "Game_Invert", [](World& w) { w.CreateGameObject("play area"); });
    }
    SceneManager& scenes() { return engine->scenes(); }
};
}  // namespace

TEST_F(SceneManagerTest, LoadByIndexTakesEffectAtTheEndOfTheFrame) {
    scenes().LoadScene(0);
    EXPECT_EQ(world().Find("loading screen"), nullptr);
    Frames(1);
    EXPECT_NE(world().Find("loading screen"), nullptr);
    EXPECT_EQ(scenes().activeSceneIndex(), 0);
    EXPECT_EQ(scenes().activeSceneName(), "Loading");

    // A Ref reads as null once its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> old(world().Find("loading screen"));
    scenes().LoadScene(1);
    Frames(1);
    EXPECT_FALSE(old) << "the old scene's objects are gone";
    EXPECT_NE(world().Find("play area"), nullptr);
    EXPECT_EQ(scenes().activeSceneName(), "Game_Invert");
    EXPECT_EQ(scenes().loadCount(), 2);
}

TEST_F(SceneManagerTest, AsyncLoadByNameCompletesOnALaterFrame) {
    scenes().LoadScene(0);
    Frames(1);
    Loader* loader = world().CreateGameObject("loader")->AddComponent<Loader>();
    // The request is made inside this frame's Update, so the operation must still be pending when
    // the frame ends.
    Frames(1);
    ASSERT_TRUE(loader->op);
    EXPECT_FALSE(loader->op->isDone) << "not in the frame it was asked for";
    EXPECT_EQ(scenes().activeSceneIndex(), 0);
    // The loader belongs to the scene being replaced and is destroyed by the load, so the
    // operation needs an owner of its own before the next frame.
    auto op = loader->op;
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1);
    EXPECT_EQ(scenes().activeSceneIndex(), 1);
}

TEST_F(SceneManagerTest, DontDestroyOnLoadObjectsSurviveWithTheirChildren) {
    GameObject* keeper = world().CreateGameObject("GameMaster");
    // Set on the root alone; the child is kept because its parent is.
    keeper->dontDestroyOnLoad = true;
    GameObject* child = world().CreateGameObject("child", keeper->transform);
    Ref<GameObject> rk(keeper), rc(child);
    Ref<GameObject> temp(world().CreateGameObject("temporary"));
    scenes().LoadScene(1);
    Frames(1);
    EXPECT_TRUE(rk && rc);
    EXPECT_FALSE(temp);
    scenes().LoadScene(0);
    Frames(1);
    EXPECT_TRUE(rk && rc);
}

TEST_F(SceneManagerTest, UnknownSceneIsLoggedAndIgnored) {
    LogCapture log;
    scenes().LoadScene(7);
    auto op = scenes().LoadSceneAsync("Nowhere");
    Frames(2);
    EXPECT_TRUE(log.Contains("Scene with build index 7 is not registered"));
    EXPECT_TRUE(log.Contains("Scene 'Nowhere' is not registered"));
    EXPECT_FALSE(op->isDone);
    // The index is -1 while no scene has been loaded, and failed requests leave it so.
    EXPECT_EQ(scenes().activeSceneIndex(), -1);
}
