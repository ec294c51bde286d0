// The shop of the real game scene, played through its buttons: the pointer is routed to whatever lies
// on top where a player would tap, so a covered or misplaced control fails here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/vec2.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/SaveTool.h"
#include "content/ThemeCatalogue.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/files/Assets.h"
#include "platform/log/Debug.h"
#include "platform/render/Material.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/ShopPiece.h"
#include "screens/ShopScript.h"
#include "screens/ShopThemeScript.h"
#include "screens/ShopVIPScript.h"
#include "screens/ThemeManager.h"
#include "services/AdvertisementManager.h"
#include "state/GameSceneTest.h"

namespace {

// Page numbers as ShopScript::shownMode() reports them.
constexpr int kVipPage = 0;
constexpr int kThemePage = 1;
// A page change slides for 0.7 s; the tile marks grow for 0.5 s.
constexpr double kSettle = 0.8;

// Copies the list into a vector, which gtest can compare and print. The order is kept, as several
// tests check the order of purchase.
std::vector<int> Items(const nrbf::List<int>& list) {
    return {list.begin(), list.end()};
}

// Drives the shop by screen position: a tap is sent to a point and not to a button, and the checks
// then read the coins, the owned lists, the tile marks, the shared materials and the saved file.
// Play comes first, then Open or OpenThemes, since the shop button sits in the in-game top bar.
class Shop : public GameSceneTest {
protected:
    // The game in a level, as a player who has tapped play; a test build grants rewards without an ad.
    void Play(bool testBuild = false) {
        // The flag has to be set before the scene loads, so that the scene comes up as the wanted
        // build.
        Configure({{"dailyTask", "true"}, {"keyChest", "true"}})->isInTest = testBuild;
        LoadGameScene();
        // The game scene has no advertising yet; the test build's ad-free rewards go through this one.
        if (testBuild && !AdvertisementManager::_Instance) {
            world().BeginBuild();
            world().CreateGameObject("AdvertisementManager")->AddComponent<AdvertisementManager>();
            world().EndBuild();
        }
        Tap(ButtonAt("StartPanel/PlayButton"));
        ASSERT_TRUE(level()->isGameStarted);
    }
    // Waits out the opening and then silences the sources, so that a later Sounds() lists only
    // what the test's own taps started.
    void Open() {
        Tap(ButtonAt("StaticPanel/TopBarInGame/ShopBtn"));
        ASSERT_TRUE(windows()->shopPanel->activeSelf());
        Seconds(kSettle);
        Quiet();
    }
    // Relies on the shop opening at the VIP page, as a new one does. A shop opened again shows its
    // last page, and the assertion on shownMode() guards the starting point of the test.
    void OpenThemes() {
        Open();
        Tap(ButtonAt("ShopPanel/NextPage"));
        Seconds(kSettle);
        ASSERT_EQ(shop()->shownMode(), kThemePage);
        Quiet();
    }

    // Null means that either the path or the Button on it is absent. Tap turns that into a test
    // failure.
    Button* ButtonAt(const std::string& path) {
        Transform* t = windows()->transform->Find(path);
        return t ? t->gameObject->GetComponent<Button>() : nullptr;
    }
    // Corners 0 and 2 lie diagonally opposite, so their mean is the middle: (100, 200) and (300,
    // 260) give (200, 230). The object needs a Graphic of its own.
    static glm::vec2 Centre(const GameObject* go) {
        const auto c = go->GetComponent<Graphic>()->ScreenCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    // A press and a release where the control is drawn; whatever is on top there takes them.
    void TapAt(glm::vec2 at) {
        // Press and release go to the same point with a frame after each, so the game handles them
        // as two events and has reacted by the time this returns.
        EventSystem::Process(at, true, false);
        Frames(1);
        EventSystem::Process(at, false, true);
        Frames(1);
    }
    // The null check returns before the button is used, so a wrong path is reported as a failure
    // and not as a crash.
    void Tap(const Button* button) {
        ASSERT_NE(button, nullptr);
        TapAt(Centre(button->gameObject));
    }
    // Taps the first mark that is showing, whichever it is. The same call therefore buys a theme
    // with a price and applies one already owned. A tile with no mark fails the test.
    void TapMark(const ShopPiece* tile) {
        for (const Ref<GameObject>& mark : {tile->buyBtn, tile->selectBtn, tile->ownedBtn, tile->selected})
            if (mark->activeSelf()) return TapAt(Centre(mark.get()));
        ADD_FAILURE() << "no mark shown";
    }

    ShopScript* shop() { return windows()->shopPanel->GetComponent<ShopScript>(); }
    // Tiles stand in the order of the themes, so tile i belongs to theme i. The index is not
    // checked and must be within the list.
    ShopPiece* ThemeTile(int i) {
        return shop()->themePanel->GetComponent<ShopThemeScript>()->pieces[static_cast<size_t>(i)].get();
    }
    ShopPiece* VipTile(int i) {
        return shop()->VIPPanel->GetComponent<ShopVIPScript>()->pieces[static_cast<size_t>(i)].get();
    }
    // Joins the names of the marks that are showing, so comparing with a single name also proves
    // that the others are hidden: two at once would read "price+selected", and none gives an empty
    // string.
    static std::string Mark(const ShopPiece* tile) {
        std::string shown;
        for (const auto& [name, mark] :
             {std::pair{"price", tile->buyBtn}, std::pair{"select", tile->selectBtn},
              std::pair{"owned", tile->ownedBtn}, std::pair{"selected", tile->selected}})
            if (mark->activeSelf()) shown += shown.empty() ? name : std::string("+") + name;
        return shown;
    }
    // The chosen or owned tile's picture rests at 1.3 and the others at 1.0. Only x is read.
    static float PictureScale(const ShopPiece* tile) { return tile->mainSprite->transform->localScale().x; }

    const ThemeClass& Theme(int i) { return ThemeManager::_Instance->themes[static_cast<size_t>(i)]; }
    // Whether the four shared materials show theme i.
    ::testing::AssertionResult Shows(int i) {
        // Compares colours, texture and tiling exactly. The materials are shared by the scene, so
        // they tell which theme was really applied, whatever currentTheme says.
        const ThemeManager& m = *ThemeManager::_Instance;
        const ThemeClass& t = Theme(i);
        if (m.plateMat->color == t.plateColor && m.floorMat->color == t.floorColor &&
            m.floorMat->mainTexture == t.floorTexture && m.floorMat->mainTextureScale == t.floorTile &&
            m.railBodyMat->color == t.railBodyColor && m.railMat->color == t.railColor)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the materials do not show theme " << i;
    }

    void Quiet() {
        for (AudioSource* s : world().FindObjectsOfType<AudioSource>(true)) s->Stop();
    }
    // Names the objects whose source is playing at this moment. A sound that has ended is no
    // longer listed, so read this soon after the tap.
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (AudioSource* s : world().FindObjectsOfType<AudioSource>(true))
            if (s->isPlaying()) names.push_back(s->gameObject->name);
        return names;
    }
};

TEST_F(Shop, ANewPlayerOwnsTheFirstThemeAppliedAndMarked) {
    Play();
    EXPECT_EQ(Items(GameMaster::themeOwn), std::vector<int>{0});
    EXPECT_EQ(GameMaster::currentTheme, 0);
    EXPECT_TRUE(Shows(0));
    // Tests in this suite use tiles up to index 5, so at least six themes are needed.
    ASSERT_GE(ThemeManager::_Instance->themes.size(), 6u);
    EXPECT_NE(Theme(0).floorTexture, nullptr);

    OpenThemes();
    EXPECT_EQ(Mark(ThemeTile(0)), "selected");
    EXPECT_FLOAT_EQ(PictureScale(ThemeTile(0)), 1.3f);
    // Starts at 1, because theme 0 is the one owned from the start and was checked above.
    for (size_t i = 1; i < ThemeManager::_Instance->themes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Mark(ThemeTile(static_cast<int>(i))), "price");
        EXPECT_FLOAT_EQ(PictureScale(ThemeTile(static_cast<int>(i))), 1.0f);
        EXPECT_EQ(ThemeTile(static_cast<int>(i))->mainSprite->GetComponent<Image>()->sprite,
                  Theme(static_cast<int>(i)).themePic);
    }
    EXPECT_EQ(shop()->titleTxt->text, "Themes");
}

TEST_F(Shop, BuyingAThemeWithExactlyItsPriceAppliesItAndLeavesNothing) {
    Play();
    OpenThemes();
    const int price = ThemeTile(2)->price;
    ASSERT_GT(price, 0);
    // Brings the balance to exactly the price, whatever the player held: with a price of 500 and
    // 120 coins in hand it adds 380.
    GameController::_Instance->AddMoney(price - GameMaster::coin);
    // A look at the picture spends nothing: only the price mark buys.
    TapAt(Centre(ThemeTile(2)->mainSprite.get()));
    EXPECT_EQ(GameMaster::coin, price);
    EXPECT_EQ(Mark(ThemeTile(2)), "price");
    TapMark(ThemeTile(2));

    EXPECT_EQ(GameMaster::coin, 0);
    EXPECT_EQ(Items(GameMaster::themeOwn), (std::vector<int>{0, 2}));
    EXPECT_EQ(GameMaster::currentTheme, 2);
    EXPECT_TRUE(Shows(2));
    // The list has one entry, so a purchase plays its own sound and not the button sound as well.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"bonusTimeSFX"});
    EXPECT_EQ(shop()->moneyTxt->text, "$0");
    // The marks and pictures change size over time, so they are read once they have settled.
    Seconds(kSettle);
    EXPECT_EQ(Mark(ThemeTile(2)), "selected");
    EXPECT_EQ(Mark(ThemeTile(0)), "select");
    EXPECT_FLOAT_EQ(PictureScale(ThemeTile(0)), 1.0f);
    // Read while the shop is still open, so the purchase itself must have saved.
    const PlayerData saved = MustRead(kMain);
    EXPECT_EQ(saved.coin, 0);
    EXPECT_EQ(saved.currentTheme, 2);
    EXPECT_EQ(Items(saved.themeOwn), (std::vector<int>{0, 2}));
}

TEST_F(Shop, AnOwnedThemeAppliesWithoutChargeAndPurchasesAppendInOrder) {
    Play();
    OpenThemes();
    // Enough for both themes with 7 left over. The 7 must still be there after every later tap,
    // which shows that choosing an owned theme costs nothing.
    GameController::_Instance->AddMoney(ThemeTile(2)->price + ThemeTile(5)->price + 7);
    TapMark(ThemeTile(2));
    TapMark(ThemeTile(5));
    EXPECT_EQ(Items(GameMaster::themeOwn), (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(GameMaster::coin, 7);
    // Stops the purchase sounds, so the next check hears just the select tap.
    Quiet();

    TapMark(ThemeTile(0));  // its select control
    EXPECT_EQ(GameMaster::currentTheme, 0);
    EXPECT_TRUE(Shows(0));
    EXPECT_EQ(GameMaster::coin, 7);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"buttonSFX"});
    // A look at an owned theme's picture applies nothing; its select mark does.
    TapAt(Centre(ThemeTile(5)->mainSprite.get()));
    EXPECT_EQ(GameMaster::currentTheme, 0);
    TapMark(ThemeTile(5));
    EXPECT_EQ(GameMaster::currentTheme, 5);
    EXPECT_TRUE(Shows(5));
    EXPECT_EQ(Items(MustRead(kMain).themeOwn), (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(MustRead(kMain).currentTheme, 5);
}

TEST_F(Shop, NotEnoughCoinsBuysNothingButStillSaves) {
    Play();
    OpenThemes();
    // One coin short of the price, the closest a refused purchase can come.
    GameController::_Instance->AddMoney(ThemeTile(3)->price - 1 - GameMaster::coin);
    // With the file gone, the read at the end succeeds only if the refused purchase wrote a new
    // one.
    DataFolder::Delete(kMain);
    TapMark(ThemeTile(3));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"wrongSFX"});
    EXPECT_EQ(Items(GameMaster::themeOwn), std::vector<int>{0});
    EXPECT_EQ(GameMaster::currentTheme, 0);
    EXPECT_TRUE(Shows(0));
    EXPECT_EQ(MustRead(kMain).coin, ThemeTile(3)->price - 1);
}

TEST_F(Shop, VipObjectsAreBoughtNewestFirstAndAnOwnedOneOnlyRefreshes) {
    Play();
    Open();
    // Each VIP template has one tile, so a tile index is also a template index.
    ASSERT_EQ(shop()->VIPPanel->GetComponent<ShopVIPScript>()->pieces.size(), level()->VIPTemplates.size());
    EXPECT_EQ(VipTile(0)->mainSprite->GetComponent<Image>()->sprite,
              level()->VIPTemplates[0].prototypeComponent<ObjScript>()->picture);
    EXPECT_EQ(shop()->titleTxt->text, "VIP");
    GameController::_Instance->AddMoney(VipTile(2)->price + VipTile(5)->price);
    TapMark(VipTile(2));
    TapMark(VipTile(5));
    // The second purchase goes to the front: buying 2 and then 5 gives {5, 2}. Themes are appended
    // instead, so the two lists have opposite orders.
    EXPECT_EQ(Items(*GameMaster::VIPOwn), (std::vector<int>{5, 2}));
    EXPECT_EQ(GameMaster::coin, 0);
    Seconds(kSettle);
    EXPECT_EQ(Mark(VipTile(5)), "owned");
    EXPECT_FLOAT_EQ(PictureScale(VipTile(5)), 1.3f);
    Quiet();

    // The tile shows its owned mark now. Tapping it must neither charge, nor add a second 2, nor
    // move the 2 to the front.
    TapMark(VipTile(2));
    EXPECT_EQ(Items(*GameMaster::VIPOwn), (std::vector<int>{5, 2}));
    EXPECT_EQ(GameMaster::coin, 0);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"buttonSFX"});
    EXPECT_EQ(Items(*MustRead(kMain).VIPOwn), (std::vector<int>{5, 2}));
}

TEST_F(Shop, PricesOutOfReachTurnToTheOffColourAndBackAfterTheAdCoins) {
    Play(true);
    const int price = 1000;
    // Short by exactly the ad's coins, so the reward lands on the price itself and shows that an
    // equal balance counts as enough.
    GameMaster::coin = price - ShopScript::kAdCoins;
    Open();
    const ShopPiece* tile = VipTile(0);
    ASSERT_EQ(tile->price, price);
    EXPECT_EQ(tile->buyBtnSprite->color, tile->offColor);
    // White is the colour of a price within reach. If the off colour were white too, the colour
    // checks here could not fail.
    EXPECT_NE(tile->offColor, glm::vec4(1.0f));
    EXPECT_EQ(Mark(tile), "price");
    EXPECT_EQ(tile->buyTxt->text, "$1000");

    Tap(ButtonAt("ShopPanel/AdMoneyBtn"));
    EXPECT_EQ(GameMaster::coin, price);
    EXPECT_EQ(tile->buyBtnSprite->color, glm::vec4(1.0f));
    EXPECT_EQ(shop()->moneyTxt->text, "$1000");
    EXPECT_EQ(shop()->rvTxt->text, "+$300");
}

TEST_F(Shop, TheAdCoinsRecolourThePricesEvenDuringASlide) {
    Play(true);
    GameMaster::coin = 1000 - ShopScript::kAdCoins;
    Open();
    Tap(ButtonAt("ShopPanel/NextPage"));
    // Confirms that the slide is under way, or the next tap would not test what it is meant to.
    ASSERT_TRUE(shop()->changing());
    Tap(ButtonAt("ShopPanel/AdMoneyBtn"));
    // The VIP page is the one sliding out, and its prices must still be recoloured.
    EXPECT_EQ(VipTile(0)->buyBtnSprite->color, glm::vec4(1.0f));
    EXPECT_EQ(shop()->shownMode(), kThemePage);
}

TEST_F(Shop, TwoFlipsWithinTheSlideMakeOne) {
    Play();
    Open();
    EXPECT_EQ(shop()->shownMode(), kVipPage);
    Tap(ButtonAt("ShopPanel/NextPage"));
    // The slide lasts 0.7 s, so the tap at 0.3 s falls inside it and is ignored: the shop stays on
    // the theme page.
    Seconds(0.3);
    Tap(ButtonAt("ShopPanel/PreviousPage"));
    EXPECT_EQ(shop()->shownMode(), kThemePage);
    // 0.3 + 0.5 = 0.8 s, past the end of the slide, so the same button works again.
    Seconds(0.5);
    Tap(ButtonAt("ShopPanel/PreviousPage"));
    EXPECT_EQ(shop()->shownMode(), kVipPage);
}

TEST_F(Shop, ThePageSlidAsideTakesNoTapsAndTheShopCloses) {
    Play();
    Open();
    // Enough money that a tap reaching a hidden price would buy at once and show in the owned
    // lists.
    GameController::_Instance->AddMoney(100000);
    const float screenWidth = windows()->gameObject->GetComponent<Canvas>()->screenSize().x;
    // The theme page waits off to the right, the edge of its first column still on the screen but under
    // the frame.
    const auto waiting = ThemeTile(0)->buyBtn->GetComponent<Graphic>()->ScreenCorners();
    // The point to tap is 4 pixels in from the left edge of the waiting tile's price mark. It must
    // lie on the screen, or the tap would miss for the wrong reason.
    ASSERT_LT(waiting[0].x + 4, screenWidth);
    // Corners 0 and 1 are the ends of the left side, so their mean y is half its height.
    TapAt({waiting[0].x + 4, (waiting[0].y + waiting[1].y) / 2});
    EXPECT_EQ(Items(GameMaster::themeOwn), std::vector<int>{0});
    Tap(ButtonAt("ShopPanel/NextPage"));
    Seconds(kSettle);
    // And the VIP page off to the left.
    const auto aside = VipTile(2)->buyBtn->GetComponent<Graphic>()->ScreenCorners();
    // The mirror case: corner 2 is on the right side, and 4 pixels in from it must still be on the
    // screen.
    ASSERT_GT(aside[2].x - 4, 0);
    TapAt({aside[2].x - 4, (aside[0].y + aside[1].y) / 2});
    EXPECT_EQ(Items(*GameMaster::VIPOwn), std::vector<int>{});

    Tap(ButtonAt("ShopPanel/CloseButton"));
    EXPECT_FALSE(windows()->shopPanel->activeSelf());
    EXPECT_FALSE(windows()->isWindowOpen);
    // Opened again, it shows the page last shown.
    Tap(ButtonAt("StaticPanel/TopBarInGame/ShopBtn"));
    Seconds(kSettle);
    EXPECT_EQ(shop()->shownMode(), kThemePage);
    EXPECT_EQ(shop()->titleTxt->text, "Themes");
}

TEST_F(Shop, ABuyPastTheTilesDoesNothing) {
    Play();
    Open();
    GameController::_Instance->AddMoney(100000);
    // Buy saves even when it refuses for want of coins. With the file removed, its absence below
    // shows that a bad index returns before the save.
    DataFolder::Delete(kMain);
    auto* themes = shop()->themePanel->GetComponent<ShopThemeScript>();
    auto* vips = shop()->VIPPanel->GetComponent<ShopVIPScript>();
    // Called directly, since no tile exists to tap for these. They cover one below the first
    // index, one past the last and a number far outside.
    for (int bad : {-1, static_cast<int>(themes->pieces.size()), 1000}) themes->Buy(bad);
    for (int bad : {-1, static_cast<int>(vips->pieces.size()), 1000}) vips->Buy(bad);
    EXPECT_EQ(Items(GameMaster::themeOwn), std::vector<int>{0});
    EXPECT_EQ(Items(*GameMaster::VIPOwn), std::vector<int>{});
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(DataFolder::Exists(kMain));
    // An index past the themes must leave the materials as they were.
    ThemeManager::_Instance->SetTheme(1000);
    EXPECT_TRUE(Shows(0));
}

TEST_F(Shop, TheChosenThemeSurvivesARestartAndShowsInTheDump) {
    Play();
    OpenThemes();
    GameController::_Instance->AddMoney(ThemeTile(4)->price);
    TapMark(ThemeTile(4));
    ASSERT_EQ(GameMaster::currentTheme, 4);

    // A new process.
    Restart();
    // The static values are put back before the scene loads, so the theme checked below comes from
    // the save and not from memory left by the first run.
    GameMaster::RestoreStartValues();
    LoadGameScene();
    EXPECT_EQ(GameMaster::currentTheme, 4);
    EXPECT_EQ(Items(GameMaster::themeOwn), (std::vector<int>{0, 4}));
    EXPECT_TRUE(Shows(4));

    // The save tool reads the same file by path, which shows that the choice is readable outside
    // the game too.
    std::ostringstream out, err;
    ASSERT_EQ(SaveTool::Dump(DataFolder::PathOf(kMain), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("\"currentTheme\": 4"), std::string::npos) << out.str();
}

TEST_F(Shop, ABoughtVipObjectIsPouredInTheNextLevel) {
    Play();
    Open();
    GameController::_Instance->AddMoney(VipTile(3)->price);
    TapMark(VipTile(3));
    Tap(ButtonAt("ShopPanel/CloseButton"));
    // Objects are matched by their model name, taken from the template that tile 3 sells.
    const Models vip = level()->VIPTemplates[3].prototypeComponent<ObjScript>()->objName;

    // The level that was running when the shop opened was composed before; the next one takes it in.
    level()->GoToMenu(true);
    Frames(1);
    Tap(ButtonAt("StartPanel/PlayButton"));
    Seconds(5);  // the pipe comes down and pours
    // Adds one for each object of that model in the two lists. The reference is tested before its
    // name is read, so empty entries count as nothing.
    int poured = 0;
    for (const auto* list : {&level()->allObjects, &level()->addedObjects})
        for (const Ref<ObjScript>& obj : *list) poured += obj && obj->objName == vip;
    EXPECT_GT(poured, 0);
}

TEST_F(Shop, ARefusedThemeFileLeavesThePlainLookAndNamesTheEntry) {
    // The authored assets, but a theme file with one damaged entry.
    TempDir assets;
    // Works on a copy in a temporary folder, so the damaged file replaces the theme file there and
    // leaves the real assets alone.
    std::filesystem::copy(Assets::Root(), assets.path(), std::filesystem::copy_options::recursive);
    {
        std::ofstream damaged(assets / ThemeCatalogue::kFileName);
        damaged << R"({"themes": [{"name": "Broken", "price": 0}], "VIPPrices": []})";
    }
    // Points the assets at the copy and sets the root back on leaving the test, even when an
    // assertion ends it early. It is declared after the folder, so the root is reset before the
    // folder is removed.
    struct Root {
        explicit Root(const std::string& path) { Assets::SetRoot(path); }
        ~Root() { Assets::SetRoot(""); }
    } root(assets.path());
    // Must exist before Play, because the message is logged while the game loads.
    LogCapture log;
    Play();
    EXPECT_TRUE(log.ContainsPrefix("Themes unreadable: " + (assets / ThemeCatalogue::kFileName) +
                                   ": themes[0] \"Broken\": missing"));
    // The damaged entry is refused, yet one theme remains to be owned, applied and shown as
    // selected, so the shop still works.
    ASSERT_EQ(ThemeManager::_Instance->themes.size(), 1u);
    EXPECT_TRUE(Shows(0));
    EXPECT_EQ(Items(GameMaster::themeOwn), std::vector<int>{0});

    Open();
    EXPECT_TRUE(shop()->VIPPanel->GetComponent<ShopVIPScript>()->pieces.empty());
    Tap(ButtonAt("ShopPanel/NextPage"));
    Seconds(kSettle);
    EXPECT_EQ(Mark(ThemeTile(0)), "selected");
    Tap(ButtonAt("ShopPanel/CloseButton"));
    EXPECT_FALSE(windows()->shopPanel->activeSelf());
}

// A save as written to disk and, in the fields ending in After, what the game must hold once it
// has loaded it. The table fills the fields by position, so their order matters.
struct BadSave {
    const char* name;
    std::vector<int> themeOwn;
    int currentTheme;
    std::vector<int> VIPOwn;
    std::vector<int> themeOwnAfter;
    int currentThemeAfter;
    std::vector<int> VIPOwnAfter;
};
// Lets gtest print the case name on a failure.
std::ostream& operator<<(std::ostream& os, const BadSave& c) {
    return os << c.name;
}

class BadSaves : public Shop, public ::testing::WithParamInterface<BadSave> {};

TEST_P(BadSaves, StartOnASoundTheme) {
    const BadSave& c = GetParam();
    PlayerData d = RecordFrom(0, 5000, 2);
    for (int i : c.themeOwn) d.themeOwn.Add(i);
    d.currentTheme = c.currentTheme;
    for (int i : c.VIPOwn) d.VIPOwn->Add(i);
    // Main and backup get the same record, so whichever one is read, the game starts from these
    // values.
    WriteRecord(kMain, d);
    WriteRecord(kBackup, d);
    Play();
    EXPECT_EQ(Items(GameMaster::themeOwn), c.themeOwnAfter);
    EXPECT_EQ(GameMaster::currentTheme, c.currentThemeAfter);
    EXPECT_EQ(Items(*GameMaster::VIPOwn), c.VIPOwnAfter);
    EXPECT_TRUE(Shows(c.currentThemeAfter));
    OpenThemes();
    // The corrected theme must also be the one marked in the shop, so the tiles agree with the
    // materials.
    EXPECT_EQ(Mark(ThemeTile(c.currentThemeAfter)), "selected");
}

// The first copy of an index stays, while repeats and indices without a tile go: {2, 2, 99, -1, 0,
// 2} becomes {2, 0}, and {3, 3, 40, -2, 1} becomes {3, 1}. Theme 0 is put in front when absent, so
// {4, 6} becomes {0, 4, 6}. A current theme that is not owned falls back to 0: owning {0, 2} with
// 3 chosen starts on 0.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSaves,
    ::testing::Values(
        BadSave{"Sound", {0, 3}, 3, {4, 1}, {0, 3}, 3, {4, 1}},
        BadSave{"NothingOwned", {}, 5, {}, {0}, 0, {}},
        BadSave{"CurrentNotOwned", {0, 2}, 3, {}, {0, 2}, 0, {}},
        BadSave{"CurrentPastTheThemes", {0}, 99, {}, {0}, 0, {}},
        BadSave{"CurrentNegative", {0, 1}, -4, {}, {0, 1}, 0, {}},
        BadSave{"RepeatsAndStrangers", {2, 2, 99, -1, 0, 2}, 2, {3, 3, 40, -2, 1}, {2, 0}, 2, {3, 1}},
        BadSave{"WithoutTheFirstTheme", {4, 6}, 6, {}, {0, 4, 6}, 6, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
