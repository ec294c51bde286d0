#pragma once
// The bot's part in the power-ups: it takes an offered power-up and taps a flying reward once each has
// been on screen long enough for a person to notice it, and prints one line for each one it took.
// Like the bot, it only looks at the game; the tap itself goes through the bot's pointer.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"

class Button;
class GameObject;

class AutoplayBotPowerUps {
public:
    explicit AutoplayBotPowerUps(std::function<void(const std::string&)> report);

    // Call once a frame, before deciding on input. `where` names the level and its time for the report.
    void Watch(const std::string& where);
    // The offer to tap now, if any.
    Button* OfferToTap();

    int used() const { return used_; }

private:
    struct Offer {
        Ref<GameObject> go;
        std::string name;
        int noticeFrames = 0;
        int shownFrames = 0;
        // Frames since it was tapped; -1 when not tapped.
        int tappedFrames = -1;
    };
    void Track(GameObject* go, std::string name, int noticeFrames);

    std::function<void(const std::string&)> report_;
    std::vector<Offer> offers_;
    std::string where_;
    int used_ = 0;
};
