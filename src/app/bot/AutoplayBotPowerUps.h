#pragma once
// The bot's part in the power-ups: it takes an offered power-up and taps a flying reward once each has
// been on screen long enough for a person to notice it. It prints one line for each power-up or reward
// the game grants, as it is granted, and one for a tap that got nothing (no ad, or an ad left unwatched).
// Like the bot, it only looks at the game; the tap itself goes through the bot's pointer.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class Button;
class GameObject;
class PowerUpManager;

class AutoplayBotPowerUps {
public:
    explicit AutoplayBotPowerUps(std::function<void(const std::string&)> report);

    // Call once a frame, before deciding on input. `where` names the level and its time for the report.
    void Watch(const std::string& where);
    // The offer to tap now, if any.
    Button* OfferToTap();

    // Power-ups and rewards granted so far.
    int used() const { return used_; }

private:
    struct Offer {
        Ref<GameObject> go;
        std::string name;
        std::string mode;  // the reward mode its ad pays
        int noticeFrames = 0;
        int shownFrames = 0;
        // Frames since it was tapped (counted while no ad is on screen); -1 when not tapped.
        int tappedFrames = -1;
        // Frames to leave it alone after a tap that got nothing.
        int restFrames = 0;
    };
    void Track(GameObject* go, std::string name, std::string mode, int noticeFrames);
    void Hear(PowerUpManager& pm);
    void Granted(const std::string& mode);

    std::function<void(const std::string&)> report_;
    std::vector<Offer> offers_;
    std::string where_;
    int used_ = 0;
    Ref<PowerUpManager> heardFrom_;
    Event<const std::string&>::Subscription granted_;
};
