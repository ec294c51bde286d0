/*
 * Picks the sprite in Start: any culture code other than zh-CHS gets `en`.
 */
#include "fx/SpriteLocalization.h"

#include "platform/core/GameObject.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Image.h"

void SpriteLocalization::Start() {
    Image* image = gameObject->GetComponent<Image>();
    if (!image) return;
    image->sprite = Localization::loadedCultureCode() == "zh-CHS" ? zh_CHS : en;
}
