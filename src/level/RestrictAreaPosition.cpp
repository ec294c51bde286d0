/*
 * Moves an entering "obj" object straight to afterPos; its velocity is not changed here.
 */
#include "level/RestrictAreaPosition.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

void RestrictAreaPosition::OnTriggerEnter(Collider& other) {
    if (other.gameObject->CompareTag("obj")) other.transform->SetPosition(afterPos);
}
