#pragma once
// The level-complete panel: the gift gauge and the level's payout, collected plain or tripled after a
// rewarded ad.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class CompletePanel : public Component {
public:
    Ref<GameObject> giftHolder;
    Ref<Text> percentTxt;
    Ref<Text> monetTxt;
    Ref<Text> x3Txt;
    Ref<Image> filler;

    void OnEnable() override;
    void GetMoney(bool _multi);
    void ShowAd();

    // The payout fixed when the panel opened.
    int payout() const { return tmpMoney; }

    bool WantsUpdate() const override { return false; }

private:
    int tmpMoney = 0;
};
