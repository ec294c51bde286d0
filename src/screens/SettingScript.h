#pragma once
// The settings block of the pause panel: the vibration and sound switches, back to the menu, the reset
// of the whole game, and in a test build the developer block (money and keys).

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;
class Image;
class RectTransform;
class Text;

class SettingScript : public Component {
public:
    // The knob's x on each side of the switch artwork, and its slide.
    static constexpr float kKnobTravel = 26.0f;
    static constexpr float kKnobSeconds = 0.5f;
    static constexpr int kDeveloperMoney = 5000;

    glm::vec4 onColor{0.3f, 0.78f, 0.35f, 1.0f};
    glm::vec4 offColor{0.6f, 0.6f, 0.65f, 1.0f};
    Ref<Image> toggleBG;
    Ref<RectTransform> toggleRect;
    Ref<Image> sfxToggleBG;
    Ref<RectTransform> sfxToggleRect;
    Ref<Text> resetTxt;
    Ref<GameObject> cheat;

    // Each opening of the pause panel shows the stored state without changing it.
    void OnEnable() override;
    bool WantsUpdate() const override { return false; }

    void SetVibrate(bool toggle);
    void SetSFX(bool toggle);
    void GoToHomePage();
    // Asks first; ConfirmReset is the question's answer that wipes the game.
    void Reset();
    void ConfirmReset();
    void Money();
    void AllKeys();

private:
    void ShowSwitch(bool on, Image* background, RectTransform* knob);
};
