#pragma once
// The shop's VIP page: tile i sells the VIP object i, which later levels then pour among their kinds.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class ShopPiece;

class ShopVIPScript : public Component {
public:
    std::vector<Ref<ShopPiece>> pieces;

    void OnEnable() override { SetAll(); }
    bool WantsUpdate() const override { return false; }

    void SetAll();
    // Wired to tile _num's price button; an index past the tiles does nothing.
    void Buy(int _num);

    // Drops saved entries outside the `vipCount` VIP objects and repeats, keeping the newest-first order;
    // an absent list stays absent.
    static void RepairOwned(int vipCount);
};
