#include "content/PanelsContent.h"

#include "content/ButtonNames.h"
#include "content/PanelKit.h"
#include "content/UiKit.h"

#include <utility>

#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "platform/core/World.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "services/AdvertisementManager.h"
#include "state/StandScript.h"

namespace content {
namespace {
using namespace palette;
// Heights of the stand's Claim and Continue above the screen's lower edge.
constexpr float kStandClaimLift = 320;
constexpr float kStandContinueLift = 120;

// The stand's claim show, in seconds of the "Collect" state.
constexpr float kFloorParticleAt = 0.2f;
constexpr float kBoomParticleAt = 1.0f;
constexpr float kCompleteParticleAt = 1.4f;
constexpr float kCollectLength = 3.0f;
}  // namespace

StandControlsParts BuildStandControls(World& world, GameObject* standCamera, StandScript* stand) {
    StandControlsParts parts;
    parts.canvas = world.CreateGameObject<RectTransform>("StandCanvas", standCamera->transform);
    auto* canvas = parts.canvas->AddComponent<Canvas>();
    canvas->worldCamera = standCamera->GetComponent<Camera>();
    // The stand is seen at a fixed vertical angle, so it grows with the screen's height: so do the
    // controls below it, and they keep clear of its cushion on wide screens too.
    parts.canvas->AddComponent<CanvasScaler>()->matchWidthOrHeight = 1.0f;
    Transform* root = parts.canvas->transform;

    parts.claim = MakeButton(world, "ClaimButton", root, {0, -500}, {640, 180}, kGreen, "video");
    UiRightIcon(world, parts.claim, Caption(world, parts.claim, 64, Localization::Get("claim")), "gift", 100);
    parts.claim->onClick.AddListener(
        [] { IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::ShowReward, "gift"); });

    parts.continueButton =
        MakeButton(world, buttonName::kContinue, root, {0, -720}, kButtonSize, kGrey, "play");
    Caption(world, parts.continueButton, 50, Localization::Get("continue"));
    OnClick(parts.continueButton, stand, &StandScript::CloseStand);
    // Both stand on the screen's lower edge, below the stand's cushion however tall the screen is.
    for (auto [button, lift] :
         {std::pair{parts.claim, kStandClaimLift}, std::pair{parts.continueButton, kStandContinueLift}}) {
        auto* rect = static_cast<RectTransform*>(button->transform);
        rect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        rect->SetAnchoredPosition({0, lift});
    }
    return parts;
}

void AddStandAnimation(Animator& animator, StandScript* stand) {
    const Ref<StandScript> ref(stand);
    auto call = [ref](void (StandScript::*method)()) {
        return [ref, method] {
            if (ref) (ref.get()->*method)();
        };
    };
    animator.AddState("Collect", kCollectLength,
                      {{kFloorParticleAt, call(&StandScript::FloorParticle)},
                       {kBoomParticleAt, call(&StandScript::BoomParticle)},
                       {kCompleteParticleAt, call(&StandScript::CompleteParticle)},
                       {kCollectLength, call(&StandScript::CloseStand)}});
}

}  // namespace content
