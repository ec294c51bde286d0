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

    bool WantsUpdate() const override { return false; }

private:
    float perc = 0;
};
