#pragma once
// Authored particle effects: short bursts and sprays, all from the same few recipes.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

class ParticleSystem;
class Transform;
class World;

namespace content {

// One burst of `count` particles flying out at `speed`, falling back with `gravity`.
ParticleSystem* Burst(World& world, const std::string& name, Transform* parent, glm::vec3 position,
                      glm::vec4 color, int count, float speed, float size, float lifetime = 0.8f,
                      float gravity = 1.0f);
// A steady spray that runs until stopped.
ParticleSystem* Spray(World& world, const std::string& name, Transform* parent, glm::vec3 position,
                      glm::vec4 color, float rate, float speed, float size, float lifetime = 1.2f);

}  // namespace content
