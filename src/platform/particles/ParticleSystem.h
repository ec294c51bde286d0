#pragma once
// A particle emitter on a scene object, simulated on scaled game time without a window; the renderer
// draws the live particles as camera-facing squares of their size and colour. The emitter is the
// object's transform: moving the object moves where new particles appear. Particles of a Local system
// ride along with the object; those of a World system stay where they were born.
//
// Play and Stop act on the child systems too unless told otherwise, as one effect is often several
// systems under one parent. Stopping (StopEmitting) lets live particles finish their lives.

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/core/Component.h"

class ParticleSystem : public Component {
public:
    enum class SimulationSpace { Local, World };
    enum class Shape { Point, Sphere, Cone };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    struct Burst {
        float time = 0;  // seconds into each cycle
        int count = 0;
    };
    struct Particle {
        glm::vec3 position{0.0f};  // in the simulation space
        glm::vec3 velocity{0.0f};
        float age = 0;
        float lifetime = 1;
        float size = 1;
        glm::vec4 color{1.0f};
    };

    // One emission cycle, seconds; a looping system starts the next cycle when one ends.
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = false;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    // Colour of particles born from now on.
    glm::vec4 startColor{1.0f};
    // Multiples of 9.81 m/s² downward (world y).
    float gravityModifier = 0.0f;
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;

    float rateOverTime = 10.0f;  // particles per second while emitting
    std::vector<Burst> bursts;

    // Where particles start and which way they fly: a cone opens along the object's up axis (local y)
    // with `angle` degrees from it, from a disc of `radius`; a sphere sends them every way from inside it.
    Shape shape = Shape::Cone;
    float angle = 25.0f;
    float radius = 1.0f;
    // Particles fade to transparent over their life.
    bool fadeOut = true;
    // Draws come from the system's own sequence, never the game's random numbers, so effects do not
    // change how a seeded game replays.
    std::uint32_t randomSeed = 0;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits particles at once, playing or not.
    void Emit(int count);

    // From Play until Stop, or until a non-looping system has finished its cycle and its last particle.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_; }
    // Playing, or with particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    glm::vec3 ParticleWorldPosition(const Particle& p) const;
    // The colour to draw with, faded by age when fadeOut is set.
    glm::vec4 ParticleColor(const Particle& p) const;

    void OnEnable() override;
    void Update() override;

private:
    std::vector<ParticleSystem*> Family(bool withChildren);
    void PlaySelf();
    void Simulate(float dt);
    void EmitOne();
    float Random01();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    size_t nextBurst_ = 0;
    std::uint32_t rng_ = 0;
    bool seeded_ = false;
};
