/*
 * Emits, moves and retires particles on a clock driven by Update. Each step first ages and moves
 * the live particles and drops the expired, then walks the emission cycle, turning rate and bursts
 * into new ones through EmitOne. Play and Stop only set flags and counters over the family of
 * systems; Simulate acts on them later. Every spawn path meets the particle cap, and random draws
 * share one generator state, so their order shapes the result.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

namespace {
constexpr float kGravity = 9.81f;
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject->GetComponentsInChildren<ParticleSystem>(/*includeInactive=*/true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* s : Family(withChildren)) s->PlaySelf();
}

void ParticleSystem::PlaySelf() {
    // Already emitting: carry on, as replaying a running effect should not make it stutter.
    if (emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
    // Simulate stops at the first burst not yet due, so an unsorted list would hold back earlier
    // ones behind a later one.
    std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    for (ParticleSystem* s : Family(withChildren)) {
        s->playing_ = false;
        s->emitting_ = false;
        if (behavior == StopBehavior::StopEmittingAndClear) s->particles_.clear();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* s : Family(withChildren)) s->particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move what is alive.
    glm::vec3 gravity(0, -kGravity * gravityModifier, 0);
    // Turned afresh each step, so particles keep falling towards world down while the object
    // rotates.
    if (simulationSpace == SimulationSpace::Local) gravity = transform->InverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        const float cycle = std::max(duration, 1e-3f);
        float remaining = dt;
        while (remaining > 0 && emitting_) {
            // A step never crosses the cycle end: with a cycle of 5, time_ 4.9 and dt 0.3, it runs
            // 0.1, wraps, then runs 0.2.
            const float step = std::min(remaining, cycle - time_);
            emitDebt_ += rateOverTime * step;
            const float end = time_ + step;
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end)
                Emit(bursts[nextBurst_++].count);
            time_ = end;
            remaining -= step;
            // The slack absorbs float rounding that could leave time_ just short of the cycle end.
            if (time_ >= cycle - 1e-6f) {
                if (looping) {
                    time_ = 0;
                    nextBurst_ = 0;
                } else {
                    emitting_ = false;
                }
            }
        }
        // The fraction carries over: at 10 per second and 0.016 s steps, the debt reaches 1.12 on
        // the seventh step, emits one and keeps 0.12.
        const int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

float ParticleSystem::Random01() {
    if (!seeded_) {
        // Xorshift never leaves zero, so a zero seed needs a substitute. The seed is read at the
        // first draw only.
        rng_ = randomSeed ? randomSeed : 0x2545F491u;
        seeded_ = true;
    }
    // xorshift32: small, fast and the same everywhere.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, which keeps the result below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::EmitOne() {
    // Particles over the cap are dropped, not postponed, as their debt is already spent.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    const float twoPi = glm::two_pi<float>();
    glm::vec3 localPos(0.0f), localDir(0, 1, 0);
    switch (shape) {
        case Shape::Point:
        case Shape::Sphere: {
            // A uniform direction on the sphere.
            const float z = 2 * Random01() - 1;
            const float phi = twoPi * Random01();
            const float r = std::sqrt(std::max(0.0f, 1 - z * z));
            localDir = {r * std::cos(phi), z, r * std::sin(phi)};
            // The cube root spreads births evenly through the volume: a draw of 0.125 gives half
            // the radius, which encloses an eighth of the sphere.
            if (shape == Shape::Sphere) localPos = localDir * (radius * std::cbrt(Random01()));
            break;
        }
        case Shape::Cone: {
            const float phi = twoPi * Random01();
            const float spread = glm::radians(std::clamp(angle, 0.0f, 90.0f)) * Random01();
            localDir = {std::sin(spread) * std::cos(phi), std::cos(spread), std::sin(spread) * std::sin(phi)};
            // The square root does the same for the disc's area: a draw of 0.25 gives half the
            // radius.
            const float rr = radius * std::sqrt(Random01());
            const float phi2 = twoPi * Random01();
            localPos = {rr * std::cos(phi2), 0, rr * std::sin(phi2)};
            break;
        }
    }
    Particle p;
    // The floor keeps the division by lifetime in ParticleColor away from zero.
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    p.color = startColor;
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform->TransformPoint(localPos);
        p.velocity = glm::normalize(transform->TransformDirection(localDir)) * startSpeed;
    } else {
        p.position = localPos;
        p.velocity = localDir * startSpeed;
    }
    particles_.push_back(p);
}

glm::vec3 ParticleSystem::ParticleWorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform->TransformPoint(p.position);
}

glm::vec4 ParticleSystem::ParticleColor(const Particle& p) const {
    glm::vec4 c = p.color;
    if (fadeOut) c.a *= std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
    return c;
}
