#pragma once
// How much of the current level's objects are sorted, with the current and next level numbers and the
// stickers that announce a bonus or juice level next.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class LevelProgressBar : public Component {
public:
    Ref<Image> filler;
    Ref<Text> currentTxt;
    Ref<Text> nextTxt;
    Ref<GameObject> bonusSticker;
    Ref<GameObject> fruitSticker;

    // The shown fraction; writing it moves the bar, so tweens animate it.
    float Percent() const { return perc; }
    void SetPercent(float value);

    void OnEnable() override { SetAll(); }
    void SetOnStart();
    void SetAll();
    // Follows the sorting while the bar shows: each change of the sorted fraction eases the bar there.
    void Update() override;

private:
    float perc = 0;
    // The fraction the bar was last sent towards, by the slide on showing or by following.
    float followed = 0;
};
