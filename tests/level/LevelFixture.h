#pragma once
// A small level without the whole game scene: a floor, the level controller, the window manager, a
// particle manager with three praise texts, real box templates and plain sphere objects of any kind.

#include <string>
#include <vector>

#include "content/BoxTemplates.h"
#include "level/BoxInputDetector.h"
#include "level/BoxScript.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/random/Random.h"
#include "screens/WindowManager.h"
#include "services/ParticleManager.h"
#include "state/StateTest.h"

// A box of `kind` wanting `count`, made from the level's box template and put in `lc`'s row.
inline BoxScript* PlaceBox(LevelController& lc, const Template& box, Models kind, int count,
                           glm::vec3 position) {
    GameObject* go = box.Instantiate();
    go->transform->SetPosition(position);
    auto* script = go->GetComponent<BoxScript>();
    script->FillRequierements(kind, count);
    lc.boxes.emplace_back(script);
    return script;
}

// A free sphere object of `kind` under `parent`, listed in `lc`'s objects unless `listed` is false.
inline ObjScript* PlaceObject(World& world, LevelController& lc, Models kind, glm::vec3 position, bool listed,
                              Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(std::string(ModelsName(kind)), parent);
    go->transform->SetPosition(position);
    go->AddComponent<SphereCollider>()->radius = 0.3f;
    go->AddComponent<Rigidbody>();
    auto* obj = go->AddComponent<ObjScript>();
    obj->objName = kind;
    obj->price = 5;
    if (listed) lc.allObjects.emplace_back(obj);
    return obj;
}

class LevelFixture : public StateTest {
protected:
    LevelFixture() {
        GameMaster::level = 2;  // level 1 would start itself
        // A fixed seed makes random choices repeat from run to run, so tests that count chances
        // give the same result each time.
        Random::InitState(11);
        GameObject* floor = world().CreateGameObject("Floor");
        floor->tag = "floor";
        // The floor is 1 thick and centred at -0.5, so its top lies at y 0 and a sphere of radius
        // 0.3 rests with its centre at 0.3.
        floor->transform->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
        lc = world().CreateGameObject("LevelController")->AddComponent<LevelController>();
        windows = world().CreateGameObject("Windows")->AddComponent<WindowManager>();
        particles = world().CreateGameObject("Particles")->AddComponent<ParticleManager>();
        for (int i = 0; i < 3; ++i) {
            GameObject* text = world().CreateGameObject("Praise" + std::to_string(i));
            // The texts start hidden, so PraiseShowing begins at 0 and a praise seen later was
            // started by the test.
            text->SetActive(false);
            particles->texts.emplace_back(text);
        }
        boxTemplates = content::MakeBoxTemplates(nullptr);
        lc->boxTemplate = boxTemplates.box;
    }

    BoxScript* MakeBox(Models kind, int count, glm::vec3 position) {
        return PlaceBox(*lc, boxTemplates.box, kind, count, position);
    }
    // A free object of `kind`; listed in the level's objects unless `listed` is false.
    ObjScript* MakeObject(Models kind, glm::vec3 position, bool listed = true) {
        return PlaceObject(world(), *lc, kind, position, listed);
    }

    static Rigidbody* Body(ObjScript* obj) { return obj->gameObject->GetComponent<Rigidbody>(); }
    // Finds the sphere collider that MakeObject adds, for tests that pass it straight to the box's
    // detector; it suits only objects that have one.
    static Collider* ColliderOf(ObjScript* obj) { return obj->gameObject->GetComponent<SphereCollider>(); }

    // One physics step per frame.
    void Steps(int n) { Frames(n, Time::fixedDeltaTime); }

    // Counts the active texts and skips empty handles.
    int PraiseShowing() const {
        int n = 0;
        for (const auto& t : particles->texts)
            if (t && t->activeSelf()) ++n;
        return n;
    }
    void HidePraise() {
        for (const auto& t : particles->texts)
            if (t) t->SetActive(false);
    }

    LevelController* lc = nullptr;
    WindowManager* windows = nullptr;
    ParticleManager* particles = nullptr;
    content::BoxTemplates boxTemplates;
};
