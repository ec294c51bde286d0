/*
 * Repairs the saved shop ownership at startup, then copies the current theme's colours, floor
 * texture and tiling into the shared materials. The shop calls SetTheme again after changing
 * GameMaster::currentTheme, so the saved choice is the one input both paths use.
 */
#include "screens/ThemeManager.h"

#include <string>

#include "level/LevelController.h"
#include "platform/log/Debug.h"
#include "platform/render/Material.h"
#include "screens/OwnedIndices.h"
#include "screens/ShopVIPScript.h"
#include "state/GameMaster.h"

void ThemeManager::Awake() {
    _Instance = this;
    // The repair must precede SetTheme, which ignores an index out of range and would leave the
    // materials as they were.
    RepairOwned(static_cast<int>(themes.size()));
    // The shop's other goods are checked here too: this is the one part of the shop awake from the
    // start, and a level may be composed from the VIP list before the shop is ever opened.
    if (LevelController::_Instance)
        ShopVIPScript::RepairOwned(static_cast<int>(LevelController::_Instance->VIPTemplates.size()));
    SetTheme(GameMaster::currentTheme);
}

void ThemeManager::OnDestroy() {
    // The pointer is cleared only while it still refers to this object, so a newer instance stays
    // registered.
    if (_Instance == this) _Instance = nullptr;
}

void ThemeManager::RepairOwned(int themeCount) {
    nrbf::List<int>& owned = GameMaster::themeOwn;
    if (owned.Count() == 0) {
        owned.Add(0);
        GameMaster::currentTheme = 0;
        return;
    }
    if (DropBadIndices(owned, themeCount))
        Debug::LogWarning("The saved themes held unknown or repeated entries");
    // With four themes, a saved list 2, 7, 2 shrinks to 2 and becomes 0, 2 here; a current theme
    // of 7 then falls back to 0.
    if (!owned.Contains(0)) owned.Insert(0, 0);
    if (!owned.Contains(GameMaster::currentTheme)) {
        Debug::LogWarning("The saved theme " + std::to_string(GameMaster::currentTheme) +
                          " is not owned; theme 0 is used");
        GameMaster::currentTheme = 0;
    }
}

void ThemeManager::SetTheme(int _num) {
    if (_num < 0 || _num >= static_cast<int>(themes.size())) return;
    const ThemeClass& t = themes[static_cast<size_t>(_num)];
    if (plateMat) plateMat->SetColor("_Color", t.plateColor);
    if (floorMat) floorMat->SetColor("_Color", t.floorColor);
    if (floorMat) floorMat->SetTexture("_MainTex", t.floorTexture);
    if (railBodyMat) railBodyMat->SetColor("_Color", t.railBodyColor);
    if (railMat) railMat->SetColor("_Color", t.railColor);
    if (floorMat) floorMat->SetTextureScale("_MainTex", t.floorTile);
}

void ThemeManager::SetTheme() {
    SetTheme(GameMaster::currentTheme);
}
