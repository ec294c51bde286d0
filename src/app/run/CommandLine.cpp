/*
 * Ties each game option to its field in AppOptions, so that parsing the command line fills the
 * struct. The parser keeps references into that struct, which must therefore outlive the parse and
 * not move before it. Checks attached here look at one value at a time while parsing; rules
 * between options, and the form of several text values, are left to GameApp::Validate, which runs
 * later. Optional fields stay empty when their option is absent, and GameApp relies on that to
 * tell "not given" from a number.
 */
#include "app/run/CommandLine.h"

#include <CLI/CLI.hpp>

#include <limits>

#include "app/run/AppOptions.h"
#include "app/run/OptionChecks.h"
#include "platform/android/AdSdkSettings.h"

void CommandLine::AddGameOptions(CLI::App& cli, AppOptions& o) {
    cli.add_flag("--headless", o.headless, "Run without a window, GL context or audio device");
    cli.add_flag("--fast", o.fast, "With --headless: run frames back to back (1/60 s each)");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play through the real input path");
    // The upper bound is the largest value the int field can hold. GameApp::Validate refuses the
    // option without --autoplay, since only the bot counts finished levels.
    cli.add_option("--levels", o.levels, "Stop after N finished levels")
        ->check(OptionChecks::WholeNumber(1, std::numeric_limits<int>::max()));
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time")
        ->check(OptionChecks::Seconds());
    cli.add_option("--seed", o.seed, "Seed of the random engine")->check(OptionChecks::Seed());
    cli.add_option("--data-dir", o.dataDir, "Private data folder (save files, cache, log)")
        ->check(OptionChecks::NonEmpty());
    cli.add_option("--lang", o.lang, "Override the system language: en or zh-CHS");
    cli.add_flag("--test-build", o.testBuild, "Run as a test build (developer controls, ad-free rewards)");
    cli.add_option("--config-url", o.configUrl, "URL of the remote configuration document for this start");
    cli.add_option(
        "--config-case", o.configCase,
        "With --config-url: a device assigned for the first time joins this A/B case of the document "
        "instead of the drawn one");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at seconds, then quit");
    cli.add_option("--at", o.screenshotAt, "Game time of the screenshot in seconds")
        ->check(OptionChecks::Seconds());
    // The size may be left out: --window alone leaves o.window empty, and --window 540x960 fills
    // it. The pointer is kept so that the final callback can tell the first case from no --window
    // at all.
    CLI::Option* window =
        cli.add_option("--window", o.window,
                       "Window size WxH (default 540x960); with --replay, show it in a window")
            ->expected(0, 1);
    std::string adKeys;
    // Joins the keys for the help text, with no separator before the first: a and b become "a, b".
    for (const std::string& key : AdSdkSettings::Keys()) adKeys += (adKeys.empty() ? "" : ", ") + key;
    // Stays plain text here. GameApp applies it after ads.json, and prints what it cannot use
    // without ending the run.
    cli.add_option("--ads", o.ads,
                   "Advertising stand-in settings over assets/ads.json, as key=value,... (" + adKeys +
                       "), for example fill=1,latency=0.5,verify=false");
    // The names in this text are written by hand, while ScreenStager::Valid decides what is
    // accepted, so a new screen has to be added here too.
    cli.add_option(
        "--screen", o.screen,
        "Bring the game to one screen for a picture: loading, start, tutorial, play, complete, chest, "
        "pause, failed, stand, shop, themes, daily, dailydone, notify, quit, reset or ad (with --screenshot "
        "and no --at, the picture is taken once it is ready)");
    cli.add_flag("--no-banner", o.noBanner, "With --screen: dislike the express banner as soon as it shows");
    cli.add_option(
        "--clock", o.clock,
        "Start the device clock at an instant, e.g. 2027-01-05T08:00:00Z or 2027-01-05T09:00:00+01:00");
    cli.add_option("--record", o.record, "Record the session to FILE, to replay it with --replay")
        ->check(OptionChecks::NonEmpty());
    cli.add_option("--replay", o.replay,
                   "Replay a recorded session (headless, or with --window) and print its state hash")
        ->check(OptionChecks::NonEmpty());
    // One field serves both uses. Left out, a recording still keeps checkpoints at its default
    // interval but prints no hashes.
    cli.add_option("--hash-every", o.hashEvery,
                   "With --replay: print the state hash every N frames; recording: keep a checkpoint every N "
                   "frames (default 30) and print its hash")
        ->check(OptionChecks::WholeNumber(1, std::numeric_limits<int>::max()));
    cli.add_option("--until", o.until,
                   "With --replay: stop at S seconds of game time (and take the --screenshot there)")
        ->check(OptionChecks::Seconds());
    // Validate insists on both other flags because the watch over the levels works on the bot and
    // the recorder, and the bot exists only with --autoplay.
    cli.add_option(
           "--record-failures", o.recordFailures,
           "With --headless --autoplay: keep in DIR the recordings of levels that fail, get stuck or take "
           "more than three times the median time of their kind")
        ->check(OptionChecks::NonEmpty());
    // Validate also refuses zero here, on top of this check. The 900 is only help text; the value
    // used is SoakWatch::kStuckSeconds.
    cli.add_option("--stuck-after", o.stuckAfter,
                   "With --record-failures: a level is stuck when none ends for S seconds of game time "
                   "(default 900); the run then ends")
        ->check(OptionChecks::Seconds());
    // Stops only the automatic recording; --record and --record-failures still make theirs.
    cli.add_flag(
        "--no-recording", o.noRecording,
        "Leave this session out of the data folder's recordings/ (every session records itself there)");
    cli.add_option("--recording-budget", o.recordingBudget,
                   "How much recordings/ keeps: SESSIONS,MB (default 10,20); the oldest go first");
    // --window alone (no size) still asks for a window.
    cli.final_callback([&o, window] { o.windowAsked = window->count() > 0; });
}
