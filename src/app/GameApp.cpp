#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#include "app/AutoplayBot.h"
#include "app/ScreenStager.h"
#include "app/WindowRunner.h"
#include "content/ABTestContent.h"
#include "content/GameScenes.h"
#include "content/IconSet.h"
#include "platform/android/AdSdk.h"
#include "platform/core/SceneManager.h"
#include "platform/files/Assets.h"
#include "platform/files/DataFolder.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "platform/render/Window.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"

std::string GameApp::ValidateWindowOptions() const {
    const bool shot = !options_.screenshot.empty();
    if (options_.headless && (shot || options_.screenshotAt || !options_.window.empty()))
        return "--screenshot, --at and --window need window mode (leave out --headless)";
    // A staged screen knows when it is ready to be photographed.
    const bool at = options_.screenshotAt.has_value() || (shot && !options_.screen.empty());
    if (shot != at) return "--screenshot FILE and --at SECONDS go together";
    if (options_.screenshotAt && *options_.screenshotAt < 0) return "--at must not be negative";
    int w = 0, h = 0;
    if (!options_.window.empty() && !Window::ParseSize(options_.window, w, h))
        return "--window takes WIDTHxHEIGHT, each from " + std::to_string(Window::kMinSide) + " to " +
               std::to_string(Window::kMaxSide) + ", for example 540x960";
    return {};
}

std::string GameApp::Validate() const {
    if (options_.fast && !options_.headless) return "--fast needs --headless";
    if (options_.levels && !options_.autoplay) return "--levels needs --autoplay";
    if (const std::string reason = ValidateWindowOptions(); !reason.empty()) return reason;
    if (!options_.configUrl.empty() && options_.configUrl.rfind("http://", 0) != 0 &&
        options_.configUrl.rfind("https://", 0) != 0)
        return "--config-url takes an http:// or https:// URL";
    if (!options_.lang.empty() && options_.lang != "en" && options_.lang != "zh-CHS")
        return "--lang takes en or zh-CHS";
    if (options_.seconds && *options_.seconds < 0) return "--seconds must not be negative";
    if (!options_.screen.empty() && !ScreenStager::Valid(options_.screen)) {
        std::string names;
        for (const std::string& n : ScreenStager::Names()) names += (names.empty() ? "" : ", ") + n;
        return "--screen takes one of " + names;
    }
    if (!options_.screen.empty() && options_.autoplay) return "--screen and --autoplay both steer the game";
    if (!options_.clock.empty() && !DeviceClock::Parse(options_.clock))
        return "--clock takes an instant such as 2027-01-05T08:00:00Z or 2027-01-05T09:00:00+01:00";
    return {};
}

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() = default;

// What must hold before the first scene touches a save file; empty when it does.
std::string GameApp::CheckStartUp() const {
    // A screenshot needs no display (the offscreen driver draws it); a window nobody can see does.
    if (!options_.headless && options_.screenshot.empty() && !Window::HasDisplay())
        return "no display found (DISPLAY and WAYLAND_DISPLAY name none that opens): run with --headless, "
               "or take a picture with --screenshot FILE --at SECONDS";
    // Levels without kinds pour nothing and count as won; the find-one level would crash.
    if (const std::string reason = content::CheckShippedContent(); !reason.empty())
        return "the game's content cannot be read: " + reason;
    DataFolder::SetPath(options_.dataDir.empty() ? DataFolder::DefaultPath() : options_.dataDir);
    // Saves that fail unseen would lose the whole session.
    if (const std::string reason = DataFolder::CheckWritable(); !reason.empty())
        return "the data folder " + reason;
    return {};
}

AdSdkSettings GameApp::AdSettings(std::vector<std::string>& errors) const {
    AdSdkSettings settings;
    std::string text;
    if (Assets::ReadText("ads.json", text))
        settings.ApplyJson(text, "assets/ads.json", errors);
    else
        errors.push_back("assets/ads.json cannot be opened; using the built-in advertising settings");
    if (!options_.ads.empty()) settings.ApplyList(options_.ads, "--ads", errors);
    // With nobody at the screen a simulated viewer watches every ad to its end.
    settings.autoClose = options_.headless || !options_.screenshot.empty();
    return settings;
}

int GameApp::Run() {
    std::string reason = Validate();
    if (reason.empty()) reason = CheckStartUp();
    if (!reason.empty()) {
        std::fprintf(stderr, "quorvel: %s\n", reason.c_str());
        return 2;
    }
    Debug::SetLogFile(DataFolder::PathOf("/quorvel.log"));
    if (const int swept = DataFolder::SweepStaleTemporaryFiles(); swept > 0)
        Debug::Log("Removed " + std::to_string(swept) +
                   (swept == 1 ? " temporary file" : " temporary files") + " that stopped saves left behind");
    if (!options_.lang.empty()) Localization::OverrideSystemLanguage(options_.lang);
    const uint64_t seed = options_.seed.value_or((static_cast<uint64_t>(std::random_device{}()) << 32) ^
                                                 std::random_device{}());
    Random::InitState(seed);
    if (!options_.clock.empty()) DeviceClock::Apply(*DeviceClock::Parse(options_.clock));
    // Frames back to back step the device by exactly their own time, so a seeded run replays.
    if (options_.fast) DeviceClock::Freeze();
    std::vector<std::string> adErrors;
    AdSdkSettings ads = AdSettings(adErrors);
    for (const std::string& error : adErrors) std::fprintf(stderr, "quorvel: %s\n", error.c_str());
    ads.seed = seed;

    content::SetConfigLaunchOptions({options_.testBuild, options_.configUrl});
    // A window draws the interface: its icons and pictures get pixels from the first scene on.
    if (!options_.headless) content::ForceIconPainting(true);
    engine_ = std::make_unique<Engine>();
    Engine& engine = *engine_;
    if (ads.enabled) {
        AdSdk::Install(engine, ads);
        Debug::Log("Advertising stand-in: " + ads.Describe());
    }
    // Runs nobody watches step the SDK with the frames, so a seed replays exactly; a window run lets it
    // deliver in its own time.
    stepAds_ = options_.headless || !options_.screenshot.empty();
    content::RegisterGameScenes(engine.scenes());
    engine.scenes().LoadScene(0);

    if (!options_.screen.empty()) stager_ = std::make_unique<ScreenStager>(options_.screen);
    if (options_.autoplay)
        bot_ = std::make_unique<AutoplayBot>([](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
    // The bot decides each frame's input before the frame reads it, through the player's own path.
    engine.SetInputHook([this] {
        if (AdSdk* sdk = AdSdk::Current()) {
            if (stepAds_)
                sdk->DeliverDue(Time::unscaledTimeAsDouble);
            else
                sdk->AdvanceClock(Time::unscaledTimeAsDouble);
        }
        if (stager_) stager_->Tick();
        if (bot_) {
            bot_->Tick();
            if (options_.levels && bot_->finishedLevels() >= *options_.levels) engine_->Quit();
        }
        Input::BeginFrame();
        EventSystem::ProcessInput();
    });

    int status = 0;
    if (options_.headless) {
        status = RunHeadless();
    } else {
        WindowRunner runner(engine, options_);
        if (stager_) runner.SetShotReady([this] { return stager_->ready(); });
        status = runner.Run();
    }
    Debug::SetLogFile("");
    bot_.reset();
    stager_.reset();
    engine_.reset();
    return status;
}

int GameApp::RunHeadless() {
    constexpr float kFrame = 1.0f / 60.0f;
    double next = DeviceClock::MonotonicSeconds();
    while (!engine_->quitRequested()) {
        if (options_.seconds && Time::timeAsDouble + 1e-9 >= *options_.seconds) break;
        engine_->Frame(kFrame);
        if (options_.fast) {
            DeviceClock::Advance(kFrame);
        } else {
            next += kFrame;
            const double wait = next - DeviceClock::MonotonicSeconds();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    return 0;
}
