#pragma once
// A short line at the top of the screen when a save could not be written, so the player does not play
// on believing the progress is kept. GameMaster says when (once a session); it stands a few seconds.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class SaveFailedNotice : public Component {
public:
    // Real seconds, so a paused or sped-up game shows it as long.
    static constexpr double kShowSeconds = 4;

    Ref<GameObject> panel;

    void Update() override;

private:
    double hideAt_ = 0;
};
