/*
 * Dresses the gift stand when it is enabled and plays its effects on call. OnEnable uses the saved
 * gift index to pick one of the level's special templates and borrows its mesh; if the filter,
 * level or template is missing, the stand stays as it was. Closing is passed on to the
 * GameController.
 */
#include "state/StandScript.h"

#include <string>

#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/log/Debug.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/MeshFilter.h"
#include "services/AudioManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

void StandScript::OnEnable() {
    Debug::Log(std::to_string(GameMaster::currentSpecialIterator));
    const LevelController* level = LevelController::_Instance.get();
    if (!filter || !level) return;
    const auto& templates = level->specialTemplates;
    const int index = GameMaster::currentSpecialIterator;
    // A save file from another build may name a gift this one lacks; the stand then keeps its mesh.
    if (index < 0 || index >= static_cast<int>(templates.size())) return;
    GameObject* prototype = templates[static_cast<size_t>(index)].prototype();
    if (!prototype) return;
    // Only the mesh is taken over; the prototype is neither copied nor changed.
    if (auto* source = prototype->GetComponentInChildren<MeshFilter>(true))
        filter->sharedMesh = source->sharedMesh;
}

void StandScript::FloorParticle() {
    if (floorParticle) floorParticle->Play();
}

// The sound does not depend on the particle system: a stand without one is still heard.
// CompleteParticle works alike.
void StandScript::BoomParticle() {
    if (boomParticle) boomParticle->Play();
    AudioManager::Sound(&AudioManager::bombExplodeSFX).Play();
}

void StandScript::CompleteParticle() {
    if (completeParticle) completeParticle->Play();
    AudioManager::Sound(&AudioManager::boxCompleteSFX).Play();
}

void StandScript::CloseStand() {
    IfPresent(GameController::_Instance, &GameController::CloseStand);
}
