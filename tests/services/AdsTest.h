#pragma once
// The panels' scene with the real advertising SDK stand-in (its own thread, stepped with the frames as the
// headless runner steps it) and the analytics manager writing to the test's data folder.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/android/AdSdk.h"
#include "platform/android/AnalyticsSdk.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/ui/EventSystem.h"
#include "screens/PanelsTest.h"
#include "services/AnalyticsManager.h"
#include "support/JsonLines.h"

class AdsTest : public PanelsTest {
protected:
    void SetUp() override {
        AdSdkSettings settings = Settings();
        sdk = &AdSdk::Install(*engine, settings);
        // As the headless runner does, the SDK delivers what is due before each frame; as a window does,
        // it delivers in its own time while the frames go on.
        engine->SetInputHook([this] {
            Input::BeginFrame();
            if (InItsOwnTime())
                sdk->AdvanceClock(Time::unscaledTimeAsDouble);
            else
                sdk->DeliverDue(Time::unscaledTimeAsDouble);
        });
        analytics = world().CreateGameObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
        PanelsTest::SetUp();
        Time::timeScale = AdvertisementManager::kPlayTimeScale;
        ads->buttons.emplace_back(panels.complete.triple);
        ads->CheckConnection();
        panels.start.panel->SetActive(false);
    }
    // The writer and the SDK's thread go before the data folder.
    void TearDown() override { engine.reset(); }

    virtual bool InItsOwnTime() const { return false; }
    // The settings the SDK starts with: short ads that load quickly.
    virtual AdSdkSettings Settings() {
        AdSdkSettings s;
        s.latency = 0.1;
        s.duration = 1;
        return s;
    }
    void Use(const std::string& list) {
        AdSdkSettings s = Settings();
        std::vector<std::string> errors;
        s.ApplyList(list, "test", errors);
        ASSERT_TRUE(errors.empty()) << list;
        sdk->SetSettings(s);
    }

    static double Now() { return Time::unscaledTimeAsDouble; }
    // Frames until `done` holds or `limit` real seconds pass; true when it held.
    bool RunUntil(const std::function<bool()>& done, double limit = 10) {
        const double end = Now() + limit;
        while (!done() && Now() < end) {
            Frames(1);
            // Frames back to back would outrun an SDK that delivers in its own time; a window's do not.
            if (InItsOwnTime()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Frames for `s` seconds of real time (the fixture's Seconds counts game time, at time scale 2 in play).
    void RealSeconds(double s) {
        const double end = Now() + s;
        while (Now() + 1e-9 < end) Frames(1);
    }
    bool ReadyToShow() {
        return RunUntil([&] { return ads->isReady && ads->rewardedLoaded(); });
    }

    // The analytics events written so far, by name.
    std::vector<std::string> Events() {
        std::vector<std::string> names;
        for (const auto& line : EventLines()) names.push_back(line["name"]);
        return names;
    }
    std::vector<nlohmann::json> EventLines() {
        if (AnalyticsSdk* s = AnalyticsSdk::Current()) s->Flush();
        return ReadJsonLines(dir / "analytics.jsonl");
    }

    AdSdk* sdk = nullptr;
    AnalyticsManager* analytics = nullptr;
};
