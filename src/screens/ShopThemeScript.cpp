/*
 * Draws the theme tiles and handles taps on them. Both methods share the owned list and current
 * theme in GameMaster: SetAll turns them into tile states, while Buy changes them, has
 * ThemeManager recolour the play area and calls SetAll again so the tiles match.
 */
#include "screens/ShopThemeScript.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "screens/Feedback.h"
#include "screens/ShopPiece.h"
#include "screens/ThemeManager.h"
#include "services/AnalyticsManager.h"
#include "state/GameMaster.h"

using feedback::Play;
using feedback::Vibrate;

void ShopThemeScript::SetAll() {
    const ThemeManager* themes = ThemeManager::_Instance.get();
    for (size_t i = 0; i < pieces.size(); ++i) {
        ShopPiece* piece = pieces[i].get();
        if (!piece) continue;
        const int index = static_cast<int>(i);
        // Tiles and themes are paired by index, so a tile beyond the theme list keeps the picture
        // it has but still gets its state below.
        if (themes && i < themes->themes.size() && piece->mainSprite)
            if (auto* image = piece->mainSprite->GetComponent<Image>())
                image->sprite = themes->themes[i].themePic;
        if (GameMaster::themeOwn.Contains(index)) {
            if (index == GameMaster::currentTheme)
                piece->SetSelected();
            else
                piece->SetSelect();
        } else {
            piece->SetPrice();
        }
    }
}

void ShopThemeScript::Buy(int _num) {
    // The range tests come first because the tile lookup after them would otherwise index outside
    // the vector.
    if (_num < 0 || _num >= static_cast<int>(pieces.size()) || !pieces[static_cast<size_t>(_num)]) return;
    ShopPiece* piece = pieces[static_cast<size_t>(_num)].get();
    if (GameMaster::themeOwn.Contains(_num)) {
        GameMaster::currentTheme = _num;
        if (ThemeManager::_Instance) ThemeManager::_Instance->SetTheme();
        Play(&AudioManager::buttonSFX);
        Vibrate(TapticModel::medium);
        SetAll();
    } else if (piece->Pay()) {
        // Ownership and the current theme are recorded before SetAll, which reads both to draw
        // this tile as selected.
        GameMaster::themeOwn.Add(_num);
        GameMaster::currentTheme = _num;
        if (ThemeManager::_Instance) ThemeManager::_Instance->SetTheme();
        SetAll();
        if (AnalyticsManager::_Instance)
            AnalyticsManager::_Instance->LogWithOneParameter("Theme_Purchased", "Index",
                                                             std::to_string(_num));
        Vibrate(TapticModel::success);
    }
    if (GameMaster::_Instance) GameMaster::_Instance->Save();
}
