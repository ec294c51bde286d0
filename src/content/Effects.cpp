/*
 * Creates a child object at a local position and sets up a particle system on it, either as a
 * single puff or as a continuous emission. Both functions return the component so that the caller
 * can adjust or control it; neither starts or destroys it here.
 */
#include "content/Effects.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"

namespace content {

ParticleSystem* Burst(World& world, const std::string& name, Transform* parent, glm::vec3 position,
                      glm::vec4 color, int count, float speed, float size, float lifetime, float gravity) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform->SetLocalPosition(position);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.2f;
    ps->rateOverTime = 0;
    // With the steady rate at zero, this entry at time 0 is the only source, so all `count`
    // particles leave together.
    ps->bursts = {{0, count}};
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->startLifetime = lifetime;
    ps->startColor = color;
    ps->gravityModifier = gravity;
    ps->shape = ParticleSystem::Shape::Cone;
    ps->angle = 35;
    ps->radius = 0.4f;
    // Particles already in flight stay on their course when the parent moves.
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    return ps;
}

ParticleSystem* Spray(World& world, const std::string& name, Transform* parent, glm::vec3 position,
                      glm::vec4 color, float rate, float speed, float size, float lifetime) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform->SetLocalPosition(position);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->duration = 1;
    // The number alive settles near rate times lifetime: a rate of 50 with the default 1.2 seconds
    // gives about 60.
    ps->rateOverTime = rate;
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->startLifetime = lifetime;
    ps->startColor = color;
    ps->shape = ParticleSystem::Shape::Sphere;
    ps->radius = 3;
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    return ps;
}

}  // namespace content
