#pragma once
// The shop panel.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class ShopScript : public Component {
public:
    Ref<Text> moneyTxt;

    bool WantsUpdate() const override { return false; }
};
