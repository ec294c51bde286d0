#pragma once
// The advertising manager with the rewarded-ad buttons that follow its readiness, and the SDK's overlay
// over everything else: the ad card while an ad shows and the banner along the bottom edge.

#include <vector>

class AdvertisementManager;
class AdSdkOverlay;
class Button;
class World;

namespace content {

struct AdParts {
    AdvertisementManager* manager = nullptr;
    AdSdkOverlay* overlay = nullptr;
    Button* close = nullptr;
    Button* skip = nullptr;
    Button* bar = nullptr;
    Button* banner = nullptr;
    Button* dislike = nullptr;
};

AdParts BuildAds(World& world, const std::vector<Button*>& rewardedButtons);

}  // namespace content
