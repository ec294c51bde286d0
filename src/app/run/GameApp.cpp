#include "app/run/GameApp.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "app/bot/AutoplayBot.h"
#include "app/run/ScreenStager.h"
#include "app/run/WindowRunner.h"
#include "app/session/GameStateHash.h"
#include "app/session/RecordingFolder.h"
#include "app/session/SessionHeader.h"
#include "app/session/SessionRecorder.h"
#include "app/session/SessionReplay.h"
#include "app/session/SoakWatch.h"
#include "content/ABTestContent.h"
#include "content/GameScenes.h"
#include "content/IconSet.h"
#include "content/LoadingScene.h"
#include "fx/PanelMotion.h"
#include "platform/android/AdSdk.h"
#include "platform/core/SceneManager.h"
#include "platform/files/Assets.h"
#include "platform/files/DataFolder.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/Window.h"

namespace {
volatile std::sig_atomic_t gStopAsked = 0;

void AskStop(int) {
    gStopAsked = 1;
}

// Ctrl-C or a kill ends a headless session as a closed window ends a windowed one: at a frame's end, with
// the session's own end after it (its recording written), rather than in the middle of everything.
class StopOnSignal {
public:
    StopOnSignal() {
        gStopAsked = 0;
        interrupt_ = std::signal(SIGINT, AskStop);
        terminate_ = std::signal(SIGTERM, AskStop);
    }
    ~StopOnSignal() {
        if (interrupt_ != SIG_ERR) std::signal(SIGINT, interrupt_);
        if (terminate_ != SIG_ERR) std::signal(SIGTERM, terminate_);
    }
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;
    static bool asked() { return gStopAsked != 0; }

private:
    void (*interrupt_)(int) = SIG_DFL;
    void (*terminate_)(int) = SIG_DFL;
};
}  // namespace

std::string GameApp::ValidateWindowOptions() const {
    const bool shot = !options_.screenshot.empty();
    if (options_.headless &&
        (shot || options_.screenshotAt || options_.windowAsked || !options_.window.empty()))
        return "--screenshot, --at and --window need window mode (leave out --headless)";
    // A staged screen knows when it is ready to be photographed; a replay's screenshot is taken at --until,
    // or at the recording's end.
    const bool at =
        options_.screenshotAt.has_value() || (shot && (!options_.screen.empty() || !options_.replay.empty()));
    if (shot != at) return "--screenshot FILE and --at SECONDS go together";
    if (options_.screenshotAt && *options_.screenshotAt < 0) return "--at must not be negative";
    int w = 0, h = 0;
    if (!options_.window.empty() && !Window::ParseSize(options_.window, w, h))
        return "--window takes WIDTHxHEIGHT, each from " + std::to_string(Window::kMinSide) + " to " +
               std::to_string(Window::kMaxSide) + ", for example 540x960";
    return {};
}

std::string GameApp::ValidateSessionOptions() const {
    if (options_.hashEvery && *options_.hashEvery < 1)
        return "--hash-every takes a number of frames, 1 or more";
    if (options_.hashEvery && options_.replay.empty() && options_.record.empty() && options_.noRecording)
        return "--hash-every needs --replay or a recorded session (not --no-recording): it says how often "
               "the recording keeps a checkpoint";
    RecordingFolder::Budget budget;
    if (!options_.recordingBudget.empty() && !RecordingFolder::ParseBudget(options_.recordingBudget, budget))
        return "--recording-budget takes SESSIONS,MB, each 1 or more, for example 10,20";
    if (options_.until && options_.replay.empty()) return "--until needs --replay";
    if (options_.until && !(*options_.until >= 0)) return "--until must not be negative";
    if (!options_.recordFailures.empty() && (!options_.autoplay || !options_.headless))
        return "--record-failures needs --headless and --autoplay: it keeps the recordings of the bot's "
               "levels";
    if (options_.stuckAfter && options_.recordFailures.empty())
        return "--stuck-after needs --record-failures";
    if (options_.stuckAfter && !(*options_.stuckAfter > 0))
        return "--stuck-after takes a number of seconds above 0";
    if (!options_.record.empty()) {
        const std::filesystem::path folder = std::filesystem::path(options_.record).parent_path();
        std::error_code ec;
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
            return "--record: the folder " + folder.string() + " does not exist";
    }
    if (options_.replay.empty()) return {};
    // The recording holds what these would set.
    if (const std::string flag = SessionHeader::RefusedByReplay(options_); !flag.empty())
        return flag + " cannot go with --replay: the recording holds the session's own" +
               (flag == "--seconds" ? " (--until S stops a replay early)" : "");
    if (options_.screenshotAt) return "with --replay, --until S says when the screenshot is taken (not --at)";
    return {};
}

std::string GameApp::Validate() const {
    if (options_.fast && !options_.headless && options_.replay.empty()) return "--fast needs --headless";
    if (options_.levels && !options_.autoplay) return "--levels needs --autoplay";
    if (const std::string reason = ValidateWindowOptions(); !reason.empty()) return reason;
    if (const std::string reason = ValidateSessionOptions(); !reason.empty()) return reason;
    if (!options_.configUrl.empty() && options_.configUrl.rfind("http://", 0) != 0 &&
        options_.configUrl.rfind("https://", 0) != 0)
        return "--config-url takes an http:// or https:// URL";
    if (!options_.configCase.empty() && options_.configUrl.empty())
        return "--config-case needs --config-url: the case is one of that document's";
    if (!options_.lang.empty() && options_.lang != "en" && options_.lang != "zh-CHS")
        return "--lang takes en or zh-CHS";
    if (options_.seconds && *options_.seconds < 0) return "--seconds must not be negative";
    if (!options_.screen.empty() && !ScreenStager::Valid(options_.screen)) {
        std::string names;
        for (const std::string& n : ScreenStager::Names()) names += (names.empty() ? "" : ", ") + n;
        return "--screen takes one of " + names;
    }
    if (!options_.screen.empty() && options_.autoplay) return "--screen and --autoplay both steer the game";
    if (options_.noBanner && options_.screen.empty()) return "--no-banner goes with --screen";
    if (!options_.clock.empty() && !DeviceClock::Parse(options_.clock))
        return "--clock takes an instant such as 2027-01-05T08:00:00Z or 2027-01-05T09:00:00+01:00";
    return {};
}

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() = default;

int GameApp::OpenReplay() {
    std::string error;
    replay_ = SessionReplay::Open(options_.replay, error);
    if (replay_) {
        options_ = SessionHeader::ReplayOptions(replay_->header(), options_);
        options_.headless = !options_.windowAsked && options_.screenshot.empty();
        // A session played in a window is shown at the size its player had.
        const RecordingReader& recording = replay_->recording();
        if (options_.window.empty() && replay_->header().Option("runner") == "window" &&
            recording.frameCount() > 0)
            options_.window =
                std::to_string(recording.firstScreen().x) + "x" + std::to_string(recording.firstScreen().y);
        if (!options_.screenshot.empty())
            options_.screenshotAt = options_.until.value_or(std::numeric_limits<double>::infinity());
        replay_->SetHashEvery(static_cast<uint32_t>(options_.hashEvery.value_or(0)));
        replay_->SetUntil(options_.until);
        if (replay_->PrepareDataFolder(options_.dataDir, error)) return 0;
        replay_.reset();
    }
    std::fprintf(stderr, "quorvel: %s: %s\n", options_.replay.c_str(), error.c_str());
    return 2;
}

// What must hold before the first scene touches a save file; empty when it does.
std::string GameApp::CheckStartUp() const {
    // A screenshot needs no display (the offscreen driver draws it); a window nobody can see does.
    if (!options_.headless && options_.screenshot.empty() && !Window::HasDisplay())
        return "no display found (DISPLAY and WAYLAND_DISPLAY name none that opens): run with --headless, "
               "or take a picture with --screenshot FILE --at SECONDS";
    // Levels without kinds pour nothing and count as won; the find-one level would crash.
    if (const std::string reason = content::CheckShippedContent(); !reason.empty())
        return "the game's content cannot be read: " + reason;
    // A replay has its data folder already: the recorded files in an empty one.
    if (!replay_)
        DataFolder::SetPath(options_.dataDir.empty() ? DataFolder::DefaultPath() : options_.dataDir);
    // Saves that fail unseen would lose the whole session.
    if (const std::string reason = DataFolder::CheckWritable(); !reason.empty())
        return "the data folder " + reason;
    // Two games on one folder: the last to save would win over everything the other played.
    if (const std::string reason = DataFolder::LockForSession(); !reason.empty())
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
    // With nobody at the screen a simulated viewer watches every ad to its end; a replay's ads end as the
    // recorded session's did.
    settings.autoClose = replay_ ? replay_->header().Option(SessionHeader::kAdsAutoClose) == "true"
                                 : options_.headless || !options_.screenshot.empty();
    return settings;
}

int GameApp::Run() {
    if (const std::string reason = Validate(); !reason.empty()) {
        std::fprintf(stderr, "quorvel: %s\n", reason.c_str());
        return 2;
    }
    // From the replay's temporary folder on, a kill ends the run through its own end, which removes it.
    std::optional<StopOnSignal> stop;
    stop.emplace();
    // A replay starts as the recorded session did: its build, files, seed, language and clock.
    if (!options_.replay.empty())
        if (const int status = OpenReplay(); status != 0) return status;
    if (StopOnSignal::asked()) {
        std::fprintf(stderr, "quorvel: stopped by a signal before the session began\n");
        return 1;
    }
    // A window closes itself on Ctrl-C or a kill (the window library's own handlers).
    if (!options_.headless) stop.reset();
    if (const std::string reason = CheckStartUp(); !reason.empty()) {
        std::fprintf(stderr, "quorvel: %s\n", reason.c_str());
        return 2;
    }
    // The engine starts the platform's state afresh, so the run's own settings (log, language, seed,
    // clock, switches) go on after it.
    engine_ = std::make_unique<Engine>();
    OpenLog();
    const uint64_t seed = SeedAndClock();
    std::vector<std::string> adErrors;
    AdSdkSettings ads = AdSettings(adErrors);
    for (const std::string& error : adErrors) std::fprintf(stderr, "quorvel: %s\n", error.c_str());
    ads.seed = seed;
    StartRecording(seed, ads.autoClose);
    ReadTestHook();
    if (replay_) replay_->Start();
    FrameFeed* feed = replay_ ? static_cast<FrameFeed*>(replay_.get()) : recorder_.get();
    SetContentSwitches();
    StartGame(ads);
    StartDrivers(seed);
    HookInput();

    int status = 0;
    if (options_.headless) {
        status = RunHeadless(feed, !options_.fast && !replay_);
    } else {
        WindowRunner runner(*engine_, options_, feed);
        if (stager_) runner.SetShotReady([this] { return stager_->ready(); });
        status = runner.Run();
    }
    return FinishSession(status);
}

void GameApp::OpenLog() {
    Debug::SetLogFile(DataFolder::PathOf("/quorvel.log"));
    if (const int swept = DataFolder::SweepStaleTemporaryFiles(); swept > 0)
        Debug::Log("Removed " + std::to_string(swept) +
                   (swept == 1 ? " temporary file" : " temporary files") + " that stopped saves left behind");
}

uint64_t GameApp::SeedAndClock() {
    if (!options_.lang.empty()) Localization::OverrideSystemLanguage(options_.lang);
    const uint64_t seed = options_.seed.value_or((static_cast<uint64_t>(std::random_device{}()) << 32) ^
                                                 std::random_device{}());
    Random::InitState(seed);
    // Frames back to back (--fast, a screenshot) step the device by exactly their own time; a replay reads
    // the recorded clock. Frozen before --clock sets it, so that the start is the instant given and not a
    // few ticks past it.
    if ((options_.headless && options_.fast) || !options_.screenshot.empty() || replay_)
        DeviceClock::Freeze();
    if (!options_.clock.empty()) DeviceClock::Apply(*DeviceClock::Parse(options_.clock));
    return seed;
}

void GameApp::StartRecording(uint64_t seed, bool adsAutoClose) {
    const bool kept = !options_.record.empty() || !options_.recordFailures.empty();
    const bool streamed = !replay_ && !options_.noRecording && WindowRunner::KeepsRecordings();
    if (!kept && !streamed) return;
    const uint32_t every = options_.hashEvery ? static_cast<uint32_t>(*options_.hashEvery)
                                              : SessionRecorder::kDefaultCheckpointEvery;
    RecordingHeader header = SessionHeader::Make(options_, seed, every);
    header.options.emplace_back(SessionHeader::kAdsAutoClose, adsAutoClose ? "true" : "false");
    recorder_ = std::make_unique<SessionRecorder>(header, kept);
    recorder_->PrintHashes(options_.hashEvery.has_value());
    if (streamed) StartSessionRecording();
    recorder_->Start();
}

void GameApp::SetContentSwitches() {
    content::SetConfigLaunchOptions({options_.testBuild, options_.configUrl, options_.configCase});
    // A window draws the interface: its icons and pictures get pixels from the first scene on, and its
    // logo is lettered while the window opens.
    if (!options_.headless) {
        content::ForceIconPainting(true);
        content::LetterLoadingLogoAhead();
    }
    // What only a drawn game makes (panels' closing copies, painted pictures), a replay makes as the
    // recorded session did, with or without a window of its own.
    if (replay_) {
        const bool drawn = replay_->header().Option("runner") == "window";
        PanelMotion::SetCopiesMade(drawn);
        if (drawn) content::ForceIconPainting(true);
    }
}

void GameApp::StartGame(const AdSdkSettings& ads) {
    Engine& engine = *engine_;
    if (ads.enabled) {
        AdSdk::Install(engine, ads);
        Debug::Log("Advertising stand-in: " + ads.Describe());
    }
    // Runs nobody watches step the SDK with the frames, so a seed replays exactly; so do recorded and
    // replayed ones; a window run lets it deliver in its own time.
    stepAds_ = options_.headless || !options_.screenshot.empty() || recorder_ || replay_;
    content::RegisterGameScenes(engine.scenes());
    engine.scenes().LoadScene(0);
}

void GameApp::StartDrivers(uint64_t seed) {
    if (!options_.screen.empty())
        stager_ = std::make_unique<ScreenStager>(options_.screen, !options_.noBanner);
    if (options_.autoplay)
        bot_ = std::make_unique<AutoplayBot>(
            [](const std::string& line) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            },
            seed);
    if (!options_.recordFailures.empty())
        soak_ = std::make_unique<SoakWatch>(options_.recordFailures, *recorder_, *bot_,
                                            options_.stuckAfter.value_or(SoakWatch::kStuckSeconds));
}

void GameApp::HookInput() {
    // The bot decides each frame's input before the frame reads it, through the player's own path.
    engine_->SetInputHook([this] {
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
        if (inputScript_) inputScript_();
        Input::BeginFrame();
        EventSystem::ProcessInput();
    });
}

int GameApp::FinishSession(int status) {
    Engine& engine = *engine_;
    if (recorder_) {
        recorder_->CloseStream(engine);
        if (const RecordingStream* stream = recorder_->stream()) {
            std::error_code ec;
            // A session that never ran a frame (its window would not open) has nothing to see again.
            if (recorder_->frames() == 0) std::filesystem::remove(stream->path(), ec);
            RecordingFolder(DataFolder::PathOf("/recordings")).Prune(RecordingBudget(), stream->path());
        }
    }
    // A runner that refused to start (status 2) leaves nothing worth keeping.
    if (recorder_ && !options_.record.empty() && status != 2) {
        std::string error;
        if (recorder_->Write(engine, options_.record, error)) {
            std::printf("recorded %u frames (%.2f s) to %s, hash %s\n", recorder_->frames(),
                        Time::timeAsDouble, options_.record.c_str(),
                        GameStateHash::Hex(recorder_->lastHash()).c_str());
        } else {
            std::fprintf(stderr, "quorvel: %s\n", error.c_str());
            if (status == 0) status = 1;
        }
    }
    if (soak_ && soak_->Finish() != 0 && status == 0) status = 1;
    if (replay_) {
        const int replayed = replay_->Finish(engine);
        if (status == 0) status = replayed;
    }
    Debug::SetLogFile("");
    soak_.reset();
    bot_.reset();
    stager_.reset();
    engine_.reset();
    recorder_.reset();
    replay_.reset();
    return status;
}

RecordingFolder::Budget GameApp::RecordingBudget() const {
    RecordingFolder::Budget budget;
    if (!options_.recordingBudget.empty()) RecordingFolder::ParseBudget(options_.recordingBudget, budget);
    return budget;
}

void GameApp::StartSessionRecording() {
    const RecordingFolder folder(DataFolder::PathOf("/recordings"));
    std::string error;
    const std::string path = folder.NextPath(error);
    // A session that cannot record itself still plays: the player did not ask for the recording.
    if (path.empty() || !recorder_->StreamTo(path, error)) {
        Debug::LogWarning("This session is not recorded: " + error);
        return;
    }
    if (const int removed = folder.Prune(RecordingBudget(), path); removed > 0)
        Debug::Log("Removed " + std::to_string(removed) + " older session recording" +
                   (removed == 1 ? "" : "s") + " past the folder's budget");
}

void GameApp::ReadTestHook() {
    const char* hook = std::getenv("QUORVEL_TEST_RAISE");
    if (!hook) return;
    const std::string text = hook;
    const size_t at = text.find('@');
    if (at == std::string::npos) return;
    const std::string name = text.substr(0, at);
    const struct {
        const char* name;
        int signal;
    } known[] = {{"SEGV", SIGSEGV}, {"ABRT", SIGABRT}, {"BUS", SIGBUS},
                 {"FPE", SIGFPE},   {"KILL", SIGKILL}, {"TERM", SIGTERM}};
    for (const auto& k : known)
        if (name == k.name) raiseSignal_ = k.signal;
    raiseAtFrame_ = static_cast<uint32_t>(std::strtoul(text.c_str() + at + 1, nullptr, 10));
}

void GameApp::RaiseIfAsked(uint32_t frame) const {
    if (raiseSignal_ == 0 || frame != raiseAtFrame_) return;
    // Frames back to back outrun a player's hundredfold; a kill comes after the moment that a session at
    // its own pace gives the recording's writer between two frames.
    if (raiseSignal_ == SIGKILL) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::raise(raiseSignal_);
}

int GameApp::RunHeadless(FrameFeed* feed, bool paced) {
    constexpr float kFrame = 1.0f / 60.0f;
    Engine& engine = *engine_;
    uint32_t frames = 0;
    double next = DeviceClock::MonotonicSeconds();
    while (!engine.quitRequested() && !StopOnSignal::asked()) {
        if (options_.seconds && Time::timeAsDouble + 1e-9 >= *options_.seconds) break;
        if (feed && feed->exhausted()) break;
        SessionTape::Frame frame{kFrame, {Input::screenWidth(), Input::screenHeight()}};
        if (feed) {
            frame = feed->Begin(frame);
            FrameFeed::ApplyScreen(engine, frame.screen);
        }
        engine.Frame(frame.deltaTime);
        const bool goOn = !feed || feed->End(engine);
        RaiseIfAsked(++frames);
        if (soak_ && !soak_->AfterFrame(engine)) break;
        if (!goOn) break;
        if (!paced) {
            // Frames back to back step the device by exactly their own time, so a seeded run replays.
            DeviceClock::Advance(kFrame);
        } else {
            next += kFrame;
            const double wait = next - DeviceClock::MonotonicSeconds();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    return 0;
}
