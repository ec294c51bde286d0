#pragma once
// The start panel between levels.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class StartPanelScript : public Component {
public:
    Ref<Text> moneyTxt;

    void SetMoneyTxt();

    bool WantsUpdate() const override { return false; }
};
