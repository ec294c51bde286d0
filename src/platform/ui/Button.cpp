#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

void Button::Awake() {
    if (!targetGraphic) targetGraphic = gameObject->GetComponent<Graphic>();
}

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

void Button::LateUpdate() {
    if (Graphic* g = targetGraphic.get())
        g->tint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::OnDisable() {
    pressed_ = false;
}
