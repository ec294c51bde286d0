#pragma once
// The first scene's loading screen: after a short wait it loads the game scene.

#include "platform/core/Component.h"
#include "platform/routine/Routine.h"

class Object;

class Loading : public Component {
public:
    static constexpr float kWaitSeconds = 3;

    void Start() override;
    // Also wired to authored controls, which pass themselves; the sender is not used.
    void LoadTheGame(Object* _sender);

private:
    Routine LoadingRoutine();
};
