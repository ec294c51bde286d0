/*
 * Swings the lid about its x axis instead of using the base lid motion, and hides info at the
 * start.
 */
#include "level/JeweleryBoxScript.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

void JeweleryBoxScript::Start() {
    if (info) info->SetActive(false);
}

void JeweleryBoxScript::LidOut() {
    if (lid)
        tween::LocalRotate(lid->transform, glm::vec3(-140, 0, 0), 2).SetDelay(0.4f).SetEase(Ease::OutBounce);
}

void JeweleryBoxScript::LidIn() {
    // This quaternion takes w first, so it is the identity, the closed pose.
    if (lid)
        tween::LocalRotate(lid->transform, glm::quat(1, 0, 0, 0), 2).SetDelay(0.4f).SetEase(Ease::OutBounce);
}
