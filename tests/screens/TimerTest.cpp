/*
 * Checks the level timer in two parts: the static Format, which makes a text from any float, and
 * the running script inside the panels' world. StartTimed sets the kind of level and its
 * configured seconds before it activates the timer object, because the timer takes its full time
 * on activation. Frames and Seconds then move the clock, and the tests read the time left, the
 * time consumed, the text, and what becomes of the level when the time is up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "PanelsTest.h"
#include "content/GameScenes.h"
#include "platform/log/Debug.h"
#include "screens/TimerScript.h"

struct FormatCase {
    float seconds;
    const char* text;
};

class TimerFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TimerFormat, MinutesAndRoundedSeconds) {
    EXPECT_EQ(TimerScript::Format(GetParam().seconds), GetParam().text);
}

// 125 s is 2 * 60 + 5, so "02:05"; 59.4 rounds to 59. Minutes may grow past two digits, as 6000 /
// 60 = 100 shows, up to 999:59, which is 59999 s. Anything below zero, and NaN, reads as zero.
INSTANTIATE_TEST_SUITE_P(Cases, TimerFormat,
                         ::testing::Values(FormatCase{60.0f, "01:00"}, FormatCase{125.0f, "02:05"},
                                           FormatCase{59.4f, "00:59"}, FormatCase{30.0f, "00:30"},
                                           FormatCase{0.4f, "00:00"}, FormatCase{600.0f, "10:00"},
                                           FormatCase{6000.0f, "100:00"}, FormatCase{-0.01f, "00:00"},
                                           // Whatever reaches the timer, the text stays a time.
                                           FormatCase{59999.0f, "999:59"}, FormatCase{1e30f, "999:59"},
                                           FormatCase{-1e30f, "00:00"},
                                           FormatCase{std::numeric_limits<float>::infinity(), "999:59"},
                                           FormatCase{std::numeric_limits<float>::quiet_NaN(), "00:00"}));

// The sanitizer build must see the cast a timer text once made unchecked: g++ turns (long)floor(x) into
// a built-in that no check reaches unless the build keeps it a cast.
[[gnu::noinline]] long WholeMinutes(double seconds) {
    return static_cast<long>(std::floor(seconds / 60.0));
}

TEST(TimerFormatDeathTest, TheSanitizerBuildReportsAnOverflowingMinuteCast) {
#if QUORVEL_SANITIZE
    // volatile makes the program read the value at run time, so the cast is not worked out in
    // advance. 1e30 / 60 is about 1.7e28, while a 64-bit long ends near 9.2e18.
    volatile double huge = 1e30;
    // EXPECT_DEATH runs the call in a child process and matches its error output, so the abort
    // does not end the test run.
    EXPECT_DEATH(WholeMinutes(huge), "outside the range of representable values");
#else
    GTEST_SKIP() << "only the sanitizer build checks casts";
#endif
}

class Timer : public PanelsTest {
protected:
    TimerScript* timer() { return panels.timer; }
    // A timed level that runs: its start shows the timer.
    void StartTimed(bool bonus, const char* seconds) {
        level->bonusLevel = bonus;
        level->findOne = !bonus;
        SetConfig(bonus ? "bonusTime" : "findOneTime", seconds);
        level->isGameStarted = true;
        level->timerGO->SetActive(true);
    }
};

TEST_F(Timer, CountsRealSecondsAtTheGamesTimeScaleOfTwo) {
    Time::timeScale = content::kPlayTimeScale;
    // The numbers below rest on a factor of two, so the test stops if the constant changes.
    ASSERT_EQ(Time::timeScale, 2.0f);
    StartTimed(true, "30");
    EXPECT_FLOAT_EQ(timer()->secondsLeft(), 30.0f);
    const double start = Time::timeAsDouble;
    Frames(120);  // two seconds of real time, four of game time
    EXPECT_NEAR(Time::timeAsDouble - start, 4.0, 1e-3);
    // 30 - 2 = 28. Counting game time would leave 26.
    EXPECT_NEAR(timer()->secondsLeft(), 28.0f, 0.05);
    EXPECT_NEAR(timer()->timeConsumed, 2.0f, 0.05);
    EXPECT_EQ(timer()->timerTxt->text, "00:28");
}

TEST_F(Timer, FindOneLevelsUseTheirOwnTime) {
    StartTimed(false, "90");
    EXPECT_FLOAT_EQ(timer()->secondsLeft(), 90.0f);
    // The frame takes a fraction of a second from the 90, and rounding brings the text back to
    // 01:30; cutting off would show 01:29.
    Frames(1);
    EXPECT_EQ(timer()->timerTxt->text, "01:30");
}

TEST_F(Timer, StandsStillBehindAPanelAndBeforeTheLevelStarts) {
    StartTimed(true, "30");
    windows->ShowCompletePanel();
    Seconds(3.0);
    EXPECT_FLOAT_EQ(timer()->secondsLeft(), 30.0f);
    EXPECT_EQ(timer()->timerTxt->text, "00:30");
    windows->CloseCompletePanel();

    level->isGameStarted = false;
    Seconds(3.0);
    EXPECT_FLOAT_EQ(timer()->secondsLeft(), 30.0f);
    EXPECT_FLOAT_EQ(timer()->timeConsumed, 0.0f);

    level->isGameStarted = true;
    // The timer runs at half the speed of the frames' time, so these 2 s cost 1 s and 30 becomes
    // 29.
    Seconds(2.0);
    EXPECT_NEAR(timer()->secondsLeft(), 29.0f, 1e-3);
}

TEST_F(Timer, ABonusLevelOutOfTimeIsWon) {
    LogCapture log;
    StartTimed(true, "1");
    // 2.2 s of frames are 1.1 s on the timer, just over the 1 s it was given.
    Seconds(2.2);
    EXPECT_FALSE(level->timerGO->activeSelf());
    EXPECT_FLOAT_EQ(timer()->secondsLeft(), 0.0f);
    EXPECT_TRUE(level->bonusComplete);
    EXPECT_EQ(log.Count("From"), 1);  // every box completed, once
    EXPECT_FALSE(windows->levelFailedPanel->activeSelf());
}

TEST_F(Timer, AFindOneLevelOutOfTimeOpensTheFailedPanelUntilResumed) {
    LogCapture log;
    StartTimed(false, "1");
    Seconds(2.2);
    EXPECT_FALSE(level->timerGO->activeSelf());
    EXPECT_TRUE(windows->levelFailedPanel->activeSelf());
    EXPECT_TRUE(windows->isWindowOpen);
    EXPECT_EQ(Plays(sounds->failedSFX), 1);
    EXPECT_FALSE(level->bonusComplete);
    EXPECT_EQ(log.Count("From"), 0);

    // The "resume" reward starts a full new time.
    windows->CloseFailedPanel();
    // Set before the activation that reads it. 60 differs from the first 1 s, so a timer that kept
    // its old length would be noticed.
    SetConfig("findOneTime", "60");
    level->timerGO->SetActive(true);
    EXPECT_FLOAT_EQ(timer()->secondsLeft(), 60.0f);
    EXPECT_FLOAT_EQ(timer()->timeConsumed, 0.0f);
    Seconds(2.0);
    EXPECT_NEAR(timer()->secondsLeft(), 59.0f, 1e-3);
    EXPECT_TRUE(level->timerGO->activeSelf());
}
