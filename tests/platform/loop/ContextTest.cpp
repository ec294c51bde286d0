// A new engine starts the platform's process-wide state afresh, so a test, a benchmark or a rerun of the
// game in one process sees nothing the run before it set; where the files are stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/android/BuildVersion.h"
#include "platform/android/Vibrator.h"
#include "platform/audio/AudioListener.h"
#include "platform/files/Assets.h"
#include "platform/files/DataFolder.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/loop/Context.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/Time.h"
#include "support/TempDir.h"

namespace {

// Midnight UTC on the given day. value() unwraps the result, so the arguments must form a real
// calendar date.
DateTime Utc(int y, int mo, int d) {
    return DateTime::FromCivil(y, mo, d, 0, 0, 0, DateTimeKind::Utc).value();
}

// Two engines run one after the other. The first engine's scope moves the state away from its
// defaults and closes before the second is constructed, so the checks read what a new engine
// begins with.
TEST(Context, ANewEngineStartsEveryFacilityAfresh) {
    TempDir dir;
    DataFolder::SetPath(dir.path());
    const std::string assets = Assets::Root();
    // Read before the override below, because the expected language is whatever this machine
    // reports.
    const SystemLanguage machine = Localization::systemLanguage();
    // Seeding restarts the sequence, so firstDraw is the default seed's first number whatever ran
    // earlier in the process.
    Random::InitState(Random::kDefaultSeed);
    const float firstDraw = Random::value();
    {
        Engine engine;
        engine.RunFrames(3);
        Time::timeScale = 0.5f;
        Input::SetScreenSize(540, 960);
        Input::Post({InputEvent::Type::KeyDown, {}, 0, 0, KeyCode::Escape});
        Input::BeginFrame();
        Random::InitState(42);
        Random::value();
        Localization::OverrideSystemLanguage("zh-CHS");
        ASSERT_TRUE(Localization::LoadCulture("zh-CHS"));
        DeviceClock::Freeze();
        DeviceClock::Set(Utc(2030, 6, 1));
        BuildVersion::SDK_INT = 24;
        Vibrator::Default().Vibrate(50);
        DataFolder::SimulateReadOnly(true);
        AudioListener::SetVolume(0.25f);
    }
    Engine engine;
    EXPECT_EQ(Time::frameCount, 0);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::screenWidth(), 1080);
    EXPECT_EQ(Input::screenHeight(), 1920);
    EXPECT_EQ(Random::seed(), Random::kDefaultSeed);
    // Checked before the next line draws, which would raise the count to 1.
    EXPECT_EQ(Random::drawCount(), 0u);
    EXPECT_EQ(Random::value(), firstDraw) << "the numbers of a process that was never seeded";
    EXPECT_EQ(Localization::loadedCultureCode(), "");
    EXPECT_EQ(Localization::systemLanguage(), machine);
    EXPECT_FALSE(DeviceClock::frozen());
    EXPECT_GT(DeviceClock::UtcNow(), Utc(2026, 1, 1));
    // The frozen date was 1 June 2030, past this bound, so a clock still held there fails here.
    EXPECT_LT(DeviceClock::UtcNow(), Utc(2030, 1, 1));
    EXPECT_EQ(BuildVersion::SDK_INT, BuildVersion::kCurrent);
    EXPECT_EQ(Vibrator::Default().recordCount(), 0);
    EXPECT_TRUE(DataFolder::WriteAtomic("/x", std::string("1"))) << "the storage writes again";
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    // Where the files are is the process's, not the run's.
    EXPECT_EQ(DataFolder::path(), dir.path());
    EXPECT_EQ(Assets::Root(), assets);
}

TEST(Context, TheLogFileClosesAndItsCaptureStays) {
    TempDir dir;
    LogCapture log;
    Debug::SetLogFile(dir / "quorvel.log");
    Debug::Log("before");
    { Engine engine; }
    // The file was detached when the engine was constructed, so this line reaches the capture
    // alone.
    Debug::Log("after");
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(ReadAll<std::string>(dir / "quorvel.log"), "before\n");
}

TEST(Context, RegisteredStateGoesWithThePlatformsOnceAKey) {
    // Static, so the captureless reset can name them and they still exist if a later engine runs
    // it.
    static int resets = 0;
    static int switchValue = 0;
    // The same address is the key all three times, so one engine must run one reset, not three.
    for (int i = 0; i < 3; ++i) Context::Register(&switchValue, [] { switchValue = 0, ++resets; });
    switchValue = 7;
    // Cleared after registering, so the count covers just the engine below.
    resets = 0;
    { Engine engine; }
    EXPECT_EQ(switchValue, 0);
    EXPECT_EQ(resets, 1);
}

}  // namespace
