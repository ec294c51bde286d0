#pragma once
// The shop's theme page: tile i sells theme i; an owned theme is applied by tapping it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class ShopPiece;

class ShopThemeScript : public Component {
public:
    std::vector<Ref<ShopPiece>> pieces;

    void OnEnable() override { SetAll(); }
    bool WantsUpdate() const override { return false; }

    void SetAll();
    // Wired to tile _num's buttons; an index past the tiles does nothing.
    void Buy(int _num);
};
