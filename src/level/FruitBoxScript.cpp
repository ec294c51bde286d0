/*
 * Turns each fruit put into the box into a splash and a higher juice level, then disposes of the
 * fruit. The normal box handling runs first, and the effects follow from the fruit's colour and
 * the box's count.
 */
#include "level/FruitBoxScript.h"

#include <algorithm>

#include "level/BoxInputDetector.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/loop/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

void FruitBoxScript::AddToBox(ObjScript* _obj) {
    if (!_obj) return;
    BoxScript::AddToBox(_obj);
    if (splashParticle) splashParticle->startColor = _obj->objColor;
    if (inputParticle) inputParticle->startColor = _obj->objColor;
    if (splashParticle) splashParticle->Play();
    if (juiceObj) {
        if (auto* r = juiceObj->GetComponent<MeshRenderer>(); r && r->material())
            r->material()->color = _obj->objColor;
        // Fruits can arrive less than a second apart, and two running tweens would fight over the
        // same scale.
        tween::Kill(juiceObj->transform);
        // The count sets the z scale in tenths: 4 fruits give 0.4 and 10 give 1.
        tween::Scale(juiceObj->transform, glm::vec3(1, 1, static_cast<float>(currentCount) / 10.0f), 1)
            .SetEase(Ease::OutElastic);
    }
    if (boxInput)
        std::erase_if(boxInput->objs,
                      [&](const Ref<GameObject>& o) { return o.identity() == _obj->gameObject; });
    // The fruit lives for one more second, so it leaves the lists now and they keep no entry for a
    // dying object.
    std::erase_if(inBoxList, [&](const Ref<ObjScript>& o) { return o.identity() == _obj; });
    ::Destroy(_obj->gameObject, 1);
}

void FruitBoxScript::CloseLead() {
    BoxScript::CloseLead();
    if (doneSprite && sr)
        if (auto* done = doneSprite->GetComponent<SpriteRenderer>()) done->sprite = sr->sprite;
}
