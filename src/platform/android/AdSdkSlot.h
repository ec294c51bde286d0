#pragma once
// The description of one ad request: which placement and how the ad must fit. Built with AdSdkSlot::Builder
// and kept by the SDK with each load, so tests and tools can check what was asked for.

#include <string>
#include <utility>

enum class AdOrientation { Vertical, Horizontal };

struct AdSdkSlot {
    std::string codeId;
    bool supportDeepLink = false;
    std::string rewardName;
    int rewardAmount = 0;
    std::string userId;
    AdOrientation orientation = AdOrientation::Vertical;
    int imageWidth = 0;
    int imageHeight = 0;
    float expressViewWidth = 0;
    float expressViewHeight = 0;
    int adCount = 1;

    class Builder;
};

class AdSdkSlot::Builder {
public:
    Builder& SetCodeId(std::string codeId) {
        slot_.codeId = std::move(codeId);
        return *this;
    }
    Builder& SetSupportDeepLink(bool support) {
        slot_.supportDeepLink = support;
        return *this;
    }
    Builder& SetRewardName(std::string name) {
        slot_.rewardName = std::move(name);
        return *this;
    }
    Builder& SetRewardAmount(int amount) {
        slot_.rewardAmount = amount;
        return *this;
    }
    Builder& SetUserID(std::string userId) {
        slot_.userId = std::move(userId);
        return *this;
    }
    Builder& SetOrientation(AdOrientation orientation) {
        slot_.orientation = orientation;
        return *this;
    }
    Builder& SetImageAcceptedSize(int width, int height) {
        slot_.imageWidth = width;
        slot_.imageHeight = height;
        return *this;
    }
    Builder& SetExpressViewAcceptedSize(float width, float height) {
        slot_.expressViewWidth = width;
        slot_.expressViewHeight = height;
        return *this;
    }
    Builder& SetAdCount(int count) {
        slot_.adCount = count;
        return *this;
    }
    AdSdkSlot Build() const { return slot_; }

private:
    AdSdkSlot slot_;
};
