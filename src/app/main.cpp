#include <CLI/CLI.hpp>

#include <iostream>

#include "app/GameApp.h"
#include "app/NotificationsTool.h"
#include "app/SaveTool.h"
#include "platform/time/DeviceClock.h"

int main(int argc, char** argv) {
    CLI::App cli{"Quorvel: sort the objects that pour into the play area into their boxes."};
    AppOptions o;
    cli.add_flag("--headless", o.headless, "Run without a window, GL context or audio device");
    cli.add_flag("--fast", o.fast, "With --headless: run frames back to back (1/60 s each)");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play through the real input path");
    cli.add_option("--levels", o.levels, "Stop after N finished levels")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time");
    cli.add_option("--seed", o.seed, "Seed of the random engine");
    cli.add_option("--data-dir", o.dataDir, "Private data folder (save files, cache, log)");
    cli.add_option("--lang", o.lang, "Override the system language: en or zh-CHS");
    cli.add_flag("--test-build", o.testBuild, "Run as a test build (developer controls, ad-free rewards)");
    cli.add_option("--config-url", o.configUrl, "URL of the remote configuration document for this start");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at seconds, then quit");
    cli.add_option("--at", o.screenshotAt, "Game time of the screenshot in seconds");
    CLI::Option* window =
        cli.add_option("--window", o.window,
                       "Window size WxH (default 540x960); with --replay, show it in a window")
            ->expected(0, 1);
    cli.add_option(
        "--clock", o.clock,
        "Start the device clock at an instant, e.g. 2027-01-05T08:00:00Z or 2027-01-05T09:00:00+01:00");
    cli.add_option("--record", o.record, "Record the session to FILE, to replay it with --replay");
    cli.add_option("--replay", o.replay,
                   "Replay a recorded session (headless, or with --window) and print its state hash");
    cli.add_option(
        "--hash-every", o.hashEvery,
        "With --replay: print the state hash every N frames; with --record: keep a checkpoint every N "
        "frames (default 30)");
    cli.add_option("--until", o.until,
                   "With --replay: stop at S seconds of game time (and take the --screenshot there)");
    cli.add_option(
        "--record-failures", o.recordFailures,
        "With --headless --autoplay: keep in DIR the recordings of levels that get stuck or take more "
        "than three times the median time of their kind");
    cli.add_option("--stuck-after", o.stuckAfter,
                   "With --record-failures: a level is stuck when none finishes for S seconds of game time "
                   "(default 900); the run then ends");

    CLI::App* save = cli.add_subcommand("save", "Look at save and configuration cache files");
    save->require_subcommand(1);
    std::string dumpFile, rewriteIn, rewriteOut;
    CLI::App* dump = save->add_subcommand("dump", "Print a save or cache file as JSON");
    dump->add_option("FILE", dumpFile, "The file to print")->required();
    CLI::App* rewrite = save->add_subcommand("rewrite", "Read a file and write it back unchanged");
    rewrite->add_option("IN", rewriteIn, "The file to read")->required();
    rewrite->add_option("OUT", rewriteOut, "The file to write")->required();
    CLI::App* notifications =
        cli.add_subcommand("notifications", "List the local notifications a data folder holds");
    std::string notificationsDir;
    notifications->add_option("DIR", notificationsDir, "The data folder")->required();
    cli.require_subcommand(0, 1);

    CLI11_PARSE(cli, argc, argv);
    o.windowAsked = window->count() > 0;
    if (dump->parsed()) return SaveTool::Dump(dumpFile, std::cout, std::cerr);
    if (rewrite->parsed()) return SaveTool::Rewrite(rewriteIn, rewriteOut, std::cerr);
    if (notifications->parsed()) {
        if (!o.clock.empty()) {
            const auto setting = DeviceClock::Parse(o.clock);
            if (!setting) {
                std::cerr << "quorvel: --clock takes an instant such as 2027-01-05T08:00:00Z\n";
                return 2;
            }
            DeviceClock::Apply(*setting);
        }
        return NotificationsTool::List(notificationsDir, std::cout, std::cerr);
    }
    return GameApp(std::move(o)).Run();
}
