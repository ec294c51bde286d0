/*
 * Gives physics tests ready-made scene objects and a log of trigger events. The three callbacks
 * pass through one function that stores the event with the current step number and then calls an
 * optional hook. Tests read the log as a count or as a condensed sequence. The builders create
 * objects in the fixture's own engine, and physics() gives direct access to its world for single
 * steps.
 */
#pragma once
// An engine with helpers to make bodies, walls and triggers, and a component that records the
// trigger callbacks its object receives.

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineTest.h"

struct TriggerRecorder : Component {
    struct Entry {
        std::string what;  // "enter", "stay", "exit"
        // Held as a string, so an entry stays readable after the other object is destroyed.
        std::string other;
        int step;
    };
    std::vector<Entry> log;
    std::function<void(const std::string&, Collider&)> onEvent;

    void Record(const char* what, Collider& other) {
        log.push_back({what, other.gameObject->name, PhysicsWorld::Current().stepCount()});
        // The hook runs after the entry is stored, so it can already find its own event in the
        // log.
        if (onEvent) onEvent(what, other);
    }
    void OnTriggerEnter(Collider& other) override { Record("enter", other); }
    void OnTriggerStay(Collider& other) override { Record("stay", other); }
    void OnTriggerExit(Collider& other) override { Record("exit", other); }
    bool WantsUpdate() const override { return false; }

    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : log) n += e.what == what;
        return n;
    }
    // "enter stay stay exit" collapsed to "enter stay* exit".
    std::string Shape() const {
        std::string out;
        std::string last;
        for (const auto& e : log) {
            // Only repeated stays are dropped. Two enters in a row both remain, so a doubled
            // callback shows in the result.
            if (e.what == last && e.what == "stay") continue;
            out += (out.empty() ? "" : " ") + e.what;
            last = e.what;
        }
        return out;
    }
};

class PhysicsTest : public EngineTest {
protected:
    GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool dynamic, int layer = 0) {
        GameObject* go = world().CreateGameObject(name);
        go->layer = layer;
        go->transform->SetPosition(pos);
        // Without a Rigidbody the box is static; the collider alone makes it solid.
        if (dynamic) go->AddComponent<Rigidbody>();
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    GameObject* Ball(const std::string& name, glm::vec3 pos, float radius = 0.5f) {
        GameObject* go = world().CreateGameObject(name);
        go->transform->SetPosition(pos);
        go->AddComponent<Rigidbody>();
        go->AddComponent<SphereCollider>()->radius = radius;
        return go;
    }
    GameObject* Trigger(const std::string& name, glm::vec3 pos, glm::vec3 size) {
        GameObject* go = world().CreateGameObject(name);
        go->transform->SetPosition(pos);
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = true;
        return go;
    }
    // Centred at -0.5 with height 1, so its top is at y = 0 and a resting body's height is its own
    // half size.
    GameObject* Floor() { return Box("floor", {0, -0.5f, 0}, {40, 1, 40}, false); }
    // Looked up on each call, so it stays right when a test replaces the engine.
    PhysicsWorld& physics() { return PhysicsWorld::Of(*engine); }
    int Steps() { return physics().stepCount(); }
};
