#pragma once
// The start panel between levels: play caption, level number, gift progress and the find-one button,
// rebuilt each time the panel is shown; the money text follows every coin change.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class StartPanelScript : public Component {
public:
    Ref<Text> playTxt;
    Ref<Text> lvlTxt;
    Ref<Text> boxCountTxt;
    Ref<Text> findCountTxt;
    Ref<Text> moneyTxt;
    Ref<Image> filler;
    Ref<Button> giftBtn;
    Ref<Button> findBtn;

    void OnEnable() override;
    void SetMoneyTxt();

    bool WantsUpdate() const override { return false; }

private:
    void SetGiftProgress();
    void SetFindButton();

    bool isDone = false;
};
