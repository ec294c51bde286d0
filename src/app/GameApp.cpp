#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "content/ABTestContent.h"
#include "content/GameScenes.h"
#include "platform/core/SceneManager.h"
#include "platform/files/DataFolder.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"

std::string GameApp::Validate() const {
    if (!options_.headless) return "window mode is not available in this build yet; use --headless";
    if (options_.fast && !options_.headless) return "--fast needs --headless";
    if (options_.autoplay) return "--autoplay is not available in this build yet";
    if (options_.levels) return "--levels needs --autoplay, which is not available in this build yet";
    if (!options_.screenshot.empty() || options_.screenshotAt)
        return "--screenshot needs window mode, which is not available in this build yet";
    if (!options_.window.empty()) return "--window needs window mode, which is not available in this build yet";
    if (!options_.configUrl.empty() && options_.configUrl.rfind("http://", 0) != 0 &&
        options_.configUrl.rfind("https://", 0) != 0)
        return "--config-url takes an http:// or https:// URL";
    if (!options_.lang.empty() && options_.lang != "en" && options_.lang != "zh-CHS")
        return "--lang takes en or zh-CHS";
    if (options_.seconds && *options_.seconds < 0) return "--seconds must not be negative";
    return {};
}

int GameApp::Run() {
    if (const std::string reason = Validate(); !reason.empty()) {
        std::fprintf(stderr, "quorvel: %s\n", reason.c_str());
        return 2;
    }
    DataFolder::SetPath(options_.dataDir.empty() ? DataFolder::DefaultPath() : options_.dataDir);
    Debug::SetLogFile(DataFolder::PathOf("/quorvel.log"));
    if (!options_.lang.empty()) Localization::OverrideSystemLanguage(options_.lang);
    Random::InitState(options_.seed.value_or(static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count())));

    content::SetConfigLaunchOptions({options_.testBuild, options_.configUrl});
    Engine engine;
    content::RegisterGameScenes(engine.scenes());
    engine.scenes().LoadScene(0);

    constexpr float kFrame = 1.0f / 60.0f;
    const auto frameDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kFrame));
    auto next = std::chrono::steady_clock::now();
    while (!engine.quitRequested()) {
        if (options_.seconds && Time::timeAsDouble + 1e-9 >= *options_.seconds) break;
        engine.Frame(kFrame);
        if (!options_.fast) {
            next += frameDuration;
            std::this_thread::sleep_until(next);
        }
    }
    Debug::SetLogFile("");
    return 0;
}
