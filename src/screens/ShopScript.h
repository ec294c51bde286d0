#pragma once
// The shop panel.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class ShopScript : public Component {
public:
    Ref<Text> moneyTxt;

    // Shows page `_num` of the shop; a placeholder until the shop is built.
    void NextPanel(int /*_num*/) {}

    bool WantsUpdate() const override { return false; }
};
