#pragma once
// The key chest: nine tiles, one key opens one. Coin prizes, and once per visit the best prize, the next
// key-chest object (or 1000 coins once all of them are owned). A rewarded ad refills the keys.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

class ChestUI;

class ChestPanel : public Component {
public:
    Ref<GameObject> keyPanel;
    Ref<GameObject> bestPrize;
    Ref<GameObject> bestPrizeMoney;
    Ref<Image> bestSprite;
    Ref<GameObject> buttonsPanel;
    Ref<GameObject> rvBtn;
    Ref<GameObject> noThanksBtn;
    Ref<GameObject> doneBtn;
    std::vector<Ref<GameObject>> keys;
    Template chestUITemplate;
    Ref<Transform> chestHolder;
    std::vector<Ref<GameObject>> chests;

    void OnEnable() override;
    void SetPanel();
    void OpenChest(ChestUI* _cUI);
    void RVKey();
    void NoThanks();

    int chestsRemaining() const { return remainsChest; }
    bool bestPrizeGiven() const { return objGet; }

    // The picture of a key-chest object, none past the end of the catalogue.
    static SpriteHandle KeyObjectPicture(int index);

    static constexpr int kChestCount = 9;
    static constexpr int kBestPrizeMoney = 1000;

    bool WantsUpdate() const override { return false; }

private:
    void CreateTiles();
    void ShowBestPrize();
    void GiveBestPrize(ChestUI& tile);
    static bool AllKeyObjectsOwned();

    int remainsChest = kChestCount;
    bool objGet = false;
};
