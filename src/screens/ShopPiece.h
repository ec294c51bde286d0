#pragma once
// One tile of a shop page: the good's picture and, by its state, a price button, a select control, an
// owned mark or the applied mark.

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;
class Image;
class Text;

class ShopPiece : public Component {
public:
    int price = 0;
    Ref<Image> buyBtnSprite;
    Ref<Text> buyTxt;
    Ref<GameObject> mainSprite;
    Ref<GameObject> buyBtn;
    Ref<GameObject> selectBtn;
    Ref<GameObject> ownedBtn;
    Ref<GameObject> selected;
    glm::vec4 offColor{0.6f, 0.6f, 0.6f, 1.0f};

    bool WantsUpdate() const override { return false; }

    // Takes the price when the player has it (the purchase sound) or refuses (the wrong sound and an error
    // vibration); true when paid.
    bool Pay();

    void AllOff();
    void SetPrice();
    void SetOwned();
    void SetSelect();
    void SetSelected();
    void SetScale(float _size);
};
