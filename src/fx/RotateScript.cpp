#include "fx/RotateScript.h"

#include "platform/core/Transform.h"

void RotateScript::Update() {
    // Someone else turned the object since our last step: continue from where it now stands.
    if (transform->localRotation() != written_) euler_ = transform->localEulerAngles();
    euler_ += rotMeasure * rotSpeed;
    transform->SetLocalEulerAngles(euler_);
    written_ = transform->localRotation();
}
