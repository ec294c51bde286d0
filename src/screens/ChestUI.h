#pragma once
// One chest tile of the key chest: closed until a key opens it, then shows its coin or object prize.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/RewardModel.h"

class ChestPanel;

class ChestUI : public Component {
public:
    Ref<ChestPanel> mainPanel;
    Ref<GameObject> chestBtn;
    Ref<GameObject> money;
    Ref<GameObject> obj;
    Ref<Image> objSprite;
    Ref<Text> moneyTxt;

    void OpenChest();
    void GetReward(RewardModel _model, int _count);

    bool WantsUpdate() const override { return false; }
};
