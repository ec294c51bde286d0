/*
 * Picks by the loaded culture code: only an exact "zh-CHS" selects zh_CHS, and any other code gets
 * en.
 */
#include "fx/SpriteLocalization.h"

#include "platform/core/GameObject.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Image.h"

void SpriteLocalization::Start() {
    Image* image = gameObject->GetComponent<Image>();
    if (!image) return;
    const bool chinese = Localization::loadedCultureCode() == "zh-CHS";
    SpriteHandle& picture = chinese ? zh_CHS : en;
    // The made picture is stored in its field for reuse.
    if (!picture && make) picture = make(chinese);
    image->sprite = picture;
}
