#include "content/GameScenes.h"

#include <memory>
#include <utility>

#include "content/Catalogue.h"
#include "content/ColliderFits.h"
#include "content/GameScene.h"
#include "content/LoadingScene.h"
#include "content/ThemeCatalogue.h"
#include "platform/core/SceneManager.h"
#include "platform/files/Assets.h"
#include "platform/json/JsonDocument.h"
#include "platform/time/Time.h"

namespace content {
namespace {
// A JSON file the builders read as a whole; what its members mean they check themselves.
std::string CheckJson(const std::string& relative) {
    std::string text, error;
    if (!Assets::ReadText(relative, text)) return Assets::Path(relative) + ": cannot be read";
    JsonDocument doc;
    if (!doc.Parse(text, &error)) return Assets::Path(relative) + ": " + error;
    return {};
}
}  // namespace

void RegisterGameScenes(SceneManager& scenes) {
    scenes.Register(0, "Loading", BuildLoadingScene);
    scenes.Register(1, "Game_Invert", BuildGameScene);
    Time::timeScale = kPlayTimeScale;
}

std::string CheckShippedContent() {
    CatalogueResult catalogue = Catalogue::Load();
    if (!catalogue) return catalogue.error;
    // The kinds' collider fits start on the workers now, seconds before the game scene wants them.
    ColliderFits::Prefetch(std::make_shared<const Catalogue>(std::move(*catalogue.catalogue)));
    if (const ThemeCatalogueResult themes = ThemeCatalogue::Load(); !themes) return themes.error;
    // Without it the configuration falls back to a test build: developer controls and free rewards.
    for (const char* file : {"config.json", "i18n/en.json", "i18n/zh-CHS.json"})
        if (std::string reason = CheckJson(file); !reason.empty()) return reason;
    return {};
}
}  // namespace content
