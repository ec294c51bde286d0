/*
 * Draws the VIP tiles from the level's templates and sells the objects behind them. Ownership
 * lives in GameMaster::VIPOwn, an optional list that Buy creates on demand and SetAll reads
 * through Owned. RepairOwned is static, so a loaded list can be checked without a shop page
 * existing.
 */
#include "screens/ShopVIPScript.h"

#include <string>

#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"
#include "platform/ui/Image.h"
#include "screens/Feedback.h"
#include "screens/OwnedIndices.h"
#include "screens/ShopPiece.h"
#include "services/AnalyticsManager.h"
#include "state/GameMaster.h"

using feedback::Play;
using feedback::Vibrate;

namespace {
// An absent list counts as owning nothing, which lets callers ask without testing for it first.
bool Owned(int index) {
    return GameMaster::VIPOwn && GameMaster::VIPOwn->Contains(index);
}
}  // namespace

void ShopVIPScript::SetAll() {
    const LevelController* level = LevelController::_Instance.get();
    for (size_t i = 0; i < pieces.size(); ++i) {
        ShopPiece* piece = pieces[i].get();
        if (!piece) continue;
        if (level && i < level->VIPTemplates.size() && piece->mainSprite) {
            // The picture comes from the ObjScript on the template's prototype, so tile i shows
            // the object that index i sells.
            const auto* obj = level->VIPTemplates[i].prototypeComponent<ObjScript>();
            if (auto* image = piece->mainSprite->GetComponent<Image>(); image && obj)
                image->sprite = obj->picture;
        }
        if (Owned(static_cast<int>(i)))
            piece->SetOwned();
        else
            piece->SetPrice();
    }
}

void ShopVIPScript::Buy(int _num) {
    if (_num < 0 || _num >= static_cast<int>(pieces.size()) || !pieces[static_cast<size_t>(_num)]) return;
    ShopPiece* piece = pieces[static_cast<size_t>(_num)].get();
    // Tapping an owned tile takes no payment and leaves the list alone, so no index is entered
    // twice here.
    if (Owned(_num)) {
        Play(&AudioManager::buttonSFX);
        Vibrate(TapticModel::medium);
        SetAll();
    } else if (piece->Pay()) {
        // The first purchase creates the list. With 2 owned, buying 4 then gives 4, 2.
        if (!GameMaster::VIPOwn) GameMaster::VIPOwn.emplace();
        // Newest first: with five or more owned, a level always takes the first entry.
        GameMaster::VIPOwn->Insert(0, _num);
        SetAll();
        if (AnalyticsManager::_Instance)
            AnalyticsManager::_Instance->LogWithOneParameter("VIP_Purchased", "Index", std::to_string(_num));
        Vibrate(TapticModel::success);
    }
    if (GameMaster::_Instance) GameMaster::_Instance->Save();
}

void ShopVIPScript::RepairOwned(int vipCount) {
    if (GameMaster::VIPOwn && DropBadIndices(*GameMaster::VIPOwn, vipCount))
        Debug::LogWarning("The saved VIP objects held unknown or repeated entries");
}
