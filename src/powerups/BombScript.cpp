/*
 * Runs the bomb from a timed routine and a per-frame pull, joined by the magnet flag. Start
 * launches the routine, which waits, gathers the crowd, raises the flag so that Update pulls the
 * listed objects, then calls Explode to throw them and destroy the bomb. The crowd must hear
 * Thrown on every way out, so both Explode and OnDestroy tell it.
 */
#include "powerups/BombScript.h"

#include <algorithm>

#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/core/Transform.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "powerups/BombCrowd.h"
#include "services/AudioManager.h"
#include "services/ParticleManager.h"
#include "services/VibrationManager.h"
#include "state/GameController.h"

namespace {
const glm::vec3 kBlastParticleOffset(0, 4, 0);

// Every listed object that still exists: the level's free objects first, then the ones added later.
template <class Visit>
void ForEachListed(Visit&& visit) {
    LevelController* lc = LevelController::_Instance.get();
    if (!lc) return;
    for (auto* list : {&lc->allObjects, &lc->addedObjects})
        for (const Ref<ObjScript>& o : *list)
            if (o) visit(*o);
}
}  // namespace

void BombScript::Start() {
    StartRoutine("BombEnum", BombEnum());
}

Routine BombScript::BombEnum() {
    AudioManager::Sound(&AudioManager::bombSparkleSFX).Play();
    co_await Wait(kFizzSeconds);
    // The crowd is made before the flag goes up, so the first pull already has one to join.
    crowd = BombCrowd::Gather(*gameObject);
    magnet = true;
    co_await Wait(kSuctionSeconds);
    Explode();
}

void BombScript::Explode() {
    const glm::vec3 b = transform->position();
    ForEachListed([&](ObjScript& o) {
        Rigidbody* rb = o.gameObject->GetComponent<Rigidbody>();
        if (!rb) return;
        const glm::vec3 d = o.transform->position() - b;
        const int a = Random::Range(5, 15);
        const int m = Random::Range(1, 10);
        // The height difference is left out and the upward part is drawn by itself: an offset of 1
        // and -2 with a = 10 and m = 3 gives (3, 30, -6). Objects farther out sideways get a
        // stronger sideways push.
        rb->AddImpulse(glm::vec3(d.x, static_cast<float>(a), d.z) * static_cast<float>(m));
    });
    IfPresent(GameController::_Instance, &GameController::Shake);
    IfPresent(VibrationManager::_instance, &VibrationManager::Vibrate, TapticModel::heavy);
    IfPresent(ParticleManager::_Instance, &ParticleManager::PlayBombParticle, b + kBlastParticleOffset);
    AudioManager::Sound(&AudioManager::bombExplodeSFX).Play();
    if (crowd) crowd->Thrown();
    ::Destroy(gameObject);
    // An Update that still ran after the blast would otherwise pull the objects back and zero
    // their new speed.
    magnet = false;
}

void BombScript::OnDestroy() {
    // Gone before its blast (its level torn down): what it held must not pass through itself for good.
    if (crowd) crowd->Thrown();
}

void BombScript::Update() {
    if (!magnet) return;
    const glm::vec3 b = transform->position();
    const glm::vec3 point(b.x, b.y + kSuctionHeight, b.z);
    // The share of the remaining way covered this frame. At 0.02 s it is 2%, so 50 frames leave
    // about 36% of the distance. The cap stops a frame longer than a second from overshooting the
    // point.
    const float t = std::min(1.0f, Time::deltaTime);
    ForEachListed([&](ObjScript& o) {
        // Joining on every frame also takes in objects listed after the pull began.
        if (crowd) crowd->Join(*o.gameObject);
        const glm::vec3 p = o.transform->position();
        o.transform->SetPosition(p + (point - p) * t);
        // The pull alone moves them: a speed the physics gave them (falling, mostly) would undo it.
        if (Rigidbody* rb = o.gameObject->GetComponent<Rigidbody>(); rb && !rb->isKinematic)
            rb->SetVelocity(glm::vec3(0.0f));
    });
}
