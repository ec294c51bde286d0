#pragma once
// The bomb power-up: fizzes, sucks the free objects toward a point above itself for a second, then
// throws them all away from it and is gone. It takes and completes nothing; it only untangles the pile.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class BombCrowd;

class BombScript : public Component {
public:
    static constexpr float kFizzSeconds = 3.0f;
    static constexpr float kSuctionSeconds = 1.0f;
    // The point the suction pulls toward stands this high above the bomb.
    static constexpr float kSuctionHeight = 3.0f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool inSuction() const { return magnet; }

private:
    Routine BombEnum();
    void Explode();

    // The suction phase runs (named for the pull, not for the magnet power-up).
    bool magnet = false;
    // What it pulls passes through itself until thrown apart; the crowd outlives the bomb.
    Ref<BombCrowd> crowd;
};
