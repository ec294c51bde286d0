/*
 * Sets the tag on each enable, replacing whatever was there.
 */
#include "level/ObjScript.h"

#include "platform/core/GameObject.h"

void ObjScript::OnEnable() {
    gameObject->tag = "obj";
}
