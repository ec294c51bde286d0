#pragma once
// What a flying reward pays. The names double as the reward modes asked of the ad manager.

#include <string_view>

enum class FlyModel { fly_coin = 0, fly_key = 1 };

constexpr std::string_view FlyModelName(FlyModel _model) {
    return _model == FlyModel::fly_key ? "fly_key" : "fly_coin";
}
