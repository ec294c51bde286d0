#pragma once
// A box of the payout grid: shows a completed box's objects, opens, turns them into coins and flies
// the coins to the interface.

#include <vector>

#include "level/Models.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

class CompleteBox : public Component {
public:
    Ref<GameObject> lid;
    Ref<Transform> objParent;
    std::vector<Ref<GameObject>> objs;
    std::vector<Ref<GameObject>> coins;
    Template coinTemplate;
    Models model = Models::Ball_Basketball_01;
    int count = 0;

    void SetBox(Models _model, int _count);
    void OpenLid();
    void ChangeToCoin();
    void MoveCoins();
    void Update() override;
};
