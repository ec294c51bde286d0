/*
 * Builds a small world by hand and keeps pointers to its parts, so that panel tests can act on a
 * manager and read the result from another. SetUp creates and wires the objects in one build, ends
 * the build so that they wake, and runs one frame before the test body starts. The configuration
 * is separate: Configure can replace it during a test from the settings map. Templates with known
 * names and pictures let a test recognise what a panel shows.
 */
#pragma once
// A game scene cut down to what the panels talk to: the managers, the window manager with every panel
// built by the content builders, a failed panel, the stand with its camera, and key-chest and gift
// templates. Starts from the menu at level 2 with a new player's state.

#include <gtest/gtest.h>

#include "platform/render/Sprite.h"

#include <map>
#include <string>

#include "content/PanelsContent.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/WindowManager.h"
#include "services/ABTest_Script.h"
#include "services/AdvertisementManager.h"
#include "services/AudioManager.h"
#include "services/AudioObject.h"
#include "services/ParticleManager.h"
#include "services/VibrationManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"
#include "state/StandScript.h"
#include "state/StateTest.h"

class PanelsTest : public StateTest {
protected:
    // The level and the configuration come first, because the panels built later read them.
    // Configure opens and ends a build of its own, so it has to be finished before the one below
    // begins.
    void SetUp() override {
        GameMaster::level = 2;
        StartGameMaster();
        Configure();
        World& w = world();
        // Until EndBuild the new components do not wake, which leaves time to fill in the fields
        // they expect to find.
        w.BeginBuild();
        GameObject* audio = w.CreateGameObject("AudioManager");
        sounds = audio->AddComponent<AudioManager>();
        // Each sound gets its own AudioObject, so that Plays can count them apart although the
        // objects share a name.
        for (AudioRef* sound :
             {&sounds->buttonSFX, &sounds->moneySFX, &sounds->bonusTimeSFX, &sounds->wrongSFX,
              &sounds->failedSFX, &sounds->boxCompleteSFX, &sounds->bombExplodeSFX})
            *sound = w.CreateGameObject("sfx", audio->transform)->AddComponent<AudioObject>();
        particles = w.CreateGameObject("ParticleManager")->AddComponent<ParticleManager>();
        ads = w.CreateGameObject("AdvertisementManager")->AddComponent<AdvertisementManager>();
        w.CreateGameObject("VibrationManager")->AddComponent<VibrationManager>();

        mainCamera = w.CreateGameObject("Main Camera");
        mainCamera->AddComponent<Camera>();
        standCamera = w.CreateGameObject("Stand Camera");
        standCamera->AddComponent<Camera>();
        animator = standCamera->AddComponent<Animator>();
        GameObject* standObject = w.CreateGameObject("Stand", standCamera->transform);
        stand = standObject->AddComponent<StandScript>();
        stand->floorParticle =
            w.CreateGameObject("Floor", standObject->transform)->AddComponent<ParticleSystem>();
        stand->boomParticle =
            w.CreateGameObject("Boom", standObject->transform)->AddComponent<ParticleSystem>();
        stand->completeParticle =
            w.CreateGameObject("Complete", standObject->transform)->AddComponent<ParticleSystem>();
        // The controls and the animation are built around the stand and its camera, so both must
        // exist by now.
        standControls = content::BuildStandControls(w, standCamera, stand);
        content::AddStandAnimation(*animator, stand);
        // Switched off after its children are complete; the scene starts from the menu, without
        // the stand.
        standCamera->SetActive(false);

        GameObject* canvas = w.CreateGameObject<RectTransform>("Canvas");
        // A fixed portrait size keeps the layout, and so the points where tests tap, the same on
        // any machine.
        canvas->AddComponent<Canvas>()->SetScreenSize(1080, 1920);
        windows = canvas->AddComponent<WindowManager>();
        // These two panels are bare rectangles set by hand; the window manager already holds them
        // when BuildPanels adds the others.
        windows->levelFailedPanel = w.CreateGameObject<RectTransform>("LevelFailedPanel", canvas->transform);
        windows->levelFailedPanel->SetActive(false);
        windows->topBarInGame = w.CreateGameObject<RectTransform>("TopBarInGame", canvas->transform);

        auto* controllerObject = w.CreateGameObject("GameController");
        controller = controllerObject->AddComponent<GameController>();
        controller->mainCamera = mainCamera;
        controller->standCamera = standCamera;
        level = w.CreateGameObject("LevelController")->AddComponent<LevelController>();
        // The lists are filled before EndBuild, so the level wakes with its templates in place.
        for (int i = 0; i < kKeyTemplates; ++i) level->keyTemplates.push_back(KeyTemplate(i));
        for (int i = 0; i < kGiftTemplates; ++i) level->specialTemplates.push_back(GiftTemplate(i));

        panels = content::BuildPanels(w, *windows, level);
        w.EndBuild();
        Frames(1);
    }

    // Must match the number of sprites listed in Picture: a larger value would leave null pictures
    // at the end, a smaller one would not compile.
    static constexpr int kKeyTemplates = 3;
    static constexpr int kGiftTemplates = 2;

    static std::string PictureName(int i) { return "KeyObject" + std::to_string(i); }
    static Template KeyTemplate(int i) {
        // The index is captured by value because the maker runs later, whenever a template is
        // instantiated.
        return Template(PictureName(i), [i](World& w, Transform* parent) {
            GameObject* go = w.CreateGameObject(PictureName(i), parent);
            go->AddComponent<ObjScript>()->picture = Picture(i);
            return go;
        });
    }
    // One sprite per key-chest object for the whole run, so pictures compare by identity.
    static std::shared_ptr<Sprite> Picture(int i) {
        // Made at the first call and shared by all later tests; i must lie from 0 to kKeyTemplates
        // - 1.
        static std::shared_ptr<Sprite> pictures[kKeyTemplates] = {Named(0), Named(1), Named(2)};
        return pictures[i];
    }
    static std::shared_ptr<Sprite> Named(int i) {
        // Makes a new sprite at each call, so two results with the same name are still different
        // pictures; go through Picture to compare.
        auto s = std::make_shared<Sprite>();
        s->name = PictureName(i);
        return s;
    }
    static Template GiftTemplate(int i) {
        return Template("Gift" + std::to_string(i), [i](World& w, Transform* parent) {
            return w.CreateGameObject("Gift" + std::to_string(i), parent);
        });
    }

    // The configuration as authored defaults, without a fetch or a cache from an earlier start. A change
    // takes a new configuration object (its values are read when it wakes), which costs one frame.
    void SetConfig(const std::string& key, const std::string& value) {
        // Changes add up within a test: setting keyChest to false leaves the other entries as they
        // were.
        settings[key] = value;
        Configure();
    }
    void Configure() {
        // The test build flag lives on the object about to be replaced, so it is carried over to
        // the new one. The first call, from SetUp, finds no object and starts with false.
        const bool test = config && config->isInTest;
        if (config) {
            world().Destroy(config->gameObject);
            Frames(1);
        }
        DataFolder::Delete("/ABTest.dat");
        world().BeginBuild();
        config = world().CreateGameObject("ABTest")->AddComponent<ABTest_Script>();
        config->isInTest = test;
        // The entries must be added before EndBuild, since the values are read at waking.
        for (const auto& [key, value] : settings) config->androidElements.push_back({key, value});
        world().EndBuild();
    }

    // Shows a panel again, which rebuilds its content as each appearance does.
    void Reshow(GameObject* panel) {
        // Switching off first matters: a panel that is already active would not appear anew.
        panel->SetActive(false);
        panel->SetActive(true);
    }
    // A sound that is not set counts as never played.
    static int Plays(const AudioRef& sound) { return sound ? sound.get()->playCount : 0; }
    // False for a missing button as well as for one that refuses the click.
    static bool Click(Button* button) { return button && button->Click(); }
    void TestBuild(bool on) { config->isInTest = on; }

    std::map<std::string, std::string> settings{{"dailyTask", "true"},
                                                {"keyChest", "true"},
                                                {"juiceLevel", "false"},
                                                {"findOneTime", "60"},
                                                {"bonusTime", "30"}};
    // The world owns the objects behind these pointers. This one changes with each Configure or
    // SetConfig, so a copy kept from before would point to a destroyed object.
    ABTest_Script* config = nullptr;
    AudioManager* sounds = nullptr;
    ParticleManager* particles = nullptr;
    AdvertisementManager* ads = nullptr;
    GameObject* mainCamera = nullptr;
    GameObject* standCamera = nullptr;
    Animator* animator = nullptr;
    StandScript* stand = nullptr;
    content::StandControlsParts standControls;
    WindowManager* windows = nullptr;
    GameController* controller = nullptr;
    LevelController* level = nullptr;
    content::PanelsParts panels;
};
