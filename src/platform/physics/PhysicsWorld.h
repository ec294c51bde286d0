#pragma once
// The engine's rigid-body world: one per Engine, made when the first collider or body is enabled.
// It steps on the engine's fixed step (0.02 s of scaled time); before a step it takes in what game
// code changed (transforms, kinematic flags, layers, shapes), after it writes dynamic bodies back to
// their transforms and delivers trigger events, so a trigger callback may destroy, reparent or retag.

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/physics/Physics.h"

class Collider;
class Rigidbody;
class StateHasher;

class PhysicsWorld : public Engine::Facility {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's world, made on first use.
    static PhysicsWorld& Of(Engine& engine);
    static PhysicsWorld* Existing(Engine& engine);
    static PhysicsWorld& Current() { return Of(Engine::Current()); }

    void Step(float dt);

    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask);
    std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius, int layerMask);

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    glm::vec3 gravity() const;
    void SetGravity(glm::vec3 value);

    std::string DumpBodies() const;
    // Every body, trigger and static collider in registration order: its object's name, kind, layer,
    // Bullet's pose, linear and angular velocity and whether it sleeps.
    void Hash(StateHasher& into) const;
    int bodyCount() const;
    int stepCount() const;

    // Whether our build of the Bullet headers and the Bullet library agree on the size of a scalar:
    // a mismatch links fine and then computes garbage.
    static bool BulletPrecisionMatches();

    // Called by the components as they are enabled, disabled, read or pushed.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void SyncBody(Rigidbody& body);

    struct Impl;

private:
    Engine& engine_;
    int handlerId_ = 0;
    std::unique_ptr<Impl> impl_;
};
