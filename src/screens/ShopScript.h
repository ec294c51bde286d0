#pragma once
// The shop panel: two pages of goods (0 the VIP objects, 1 the themes) that slide in from the right and
// out to the left, the page title, the money and the button that gives coins for a rewarded ad.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;
class Object;
class RectTransform;
class Text;

class ShopScript : public Component {
public:
    static constexpr int kAdCoins = 300;

    Ref<Text> titleTxt;
    Ref<Text> moneyTxt;
    Ref<Text> rvTxt;
    Ref<GameObject> themePanel;
    Ref<GameObject> VIPPanel;

    void OnEnable() override;
    bool WantsUpdate() const override { return false; }

    // Moves `cnt` pages on (wrapping to the first) and refreshes both pages; ignored while a page change
    // is still sliding in, except that the pages are still refreshed.
    void NextPanel(int cnt);
    void AdMoney();
    void PanelIntro(RectTransform* _rect);
    void Panelouttro(RectTransform* _rect);
    void ChangeTxt(const std::string& txt);
    void NextIter(const Object* _finished = nullptr);

    int shownMode() const { return mode; }
    bool changing() const { return next; }

private:
    void SetPages();

    int mode = 0;
    bool next = false;
};
