#pragma once
// The identifiers this build uses with the advertising and analytics services, all in one place: the
// three ad placements, the fixed user id of rewarded requests, the analytics key and the two analytics
// code ids of the ad records. A release build for another publisher account changes them here.

namespace AdBuildSettings {
inline constexpr const char* kRewardedPlacementId = "945318207";
inline constexpr const char* kFullScreenPlacementId = "945318214";
inline constexpr const char* kBannerPlacementId = "945318226";
inline constexpr const char* kUserId = "quorvel_player";
// Identifies the app to the analytics service; it is never written to a log or a file.
inline constexpr const char* kAnalyticsKey = "QV7RK2M9X4B8N1P5T3WZ";
inline constexpr int kRewardedAnalyticsCodeId = 945318207;
inline constexpr int kFullScreenAnalyticsCodeId = 945318214;
}  // namespace AdBuildSettings
