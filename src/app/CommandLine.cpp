/*
 * Declares the game's command-line options and binds each to a field of AppOptions, which CLI11
 * fills in while parsing, so the options object must outlive the parse. Checks attached here look
 * at one value alone. Rules that join options, such as --fast needing --headless, and the forms of
 * --window, --lang, --config-url, --screen and --clock are left to GameApp::Validate.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <limits>

#include "app/AppOptions.h"
#include "app/OptionChecks.h"
#include "platform/android/AdSdkSettings.h"

void CommandLine::AddGameOptions(CLI::App& cli, AppOptions& o) {
    cli.add_flag("--headless", o.headless, "Run without a window, GL context or audio device");
    cli.add_flag("--fast", o.fast, "With --headless: run frames back to back (1/60 s each)");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play through the real input path");
    // The lower bound of 1 matters because the run ends once the finished levels reach this
    // number: 0 would end it on the first frame.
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
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at seconds, then quit");
    cli.add_option("--at", o.screenshotAt, "Game time of the screenshot in seconds")
        ->check(OptionChecks::Seconds());
    cli.add_option("--window", o.window, "Window size WxH (default 540x960)");
    std::string adKeys;
    // Joins the keys with ", " and none in front of the first, so the help text follows the
    // settings' own list.
    for (const std::string& key : AdSdkSettings::Keys()) adKeys += (adKeys.empty() ? "" : ", ") + key;
    cli.add_option("--ads", o.ads,
                   "Advertising stand-in settings over assets/ads.json, as key=value,... (" + adKeys +
                       "), for example fill=1,latency=0.5,verify=false");
    cli.add_option(
        "--screen", o.screen,
        "Bring the game to one screen for a picture: loading, start, tutorial, play, complete, chest, "
        "pause, failed or stand (with --screenshot and no --at, the picture is taken once it is ready)");
    cli.add_option(
        "--clock", o.clock,
        "Start the device clock at an instant, e.g. 2027-01-05T08:00:00Z or 2027-01-05T09:00:00+01:00");
}
