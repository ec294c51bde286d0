/*
 * Starts the desktop program: without a subcommand it runs a game session, and with one it runs a
 * single file tool and exits with that tool's status. All options and the variables they fill are
 * declared first, one parse then writes them, and only after that does the code ask which
 * subcommand was named. A refused command line ends with status 2 before a tool or the game has
 * started.
 */
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/run/CommandLine.h"
#include "app/run/GameApp.h"
#include "app/tools/AnalyticsTool.h"
#include "app/tools/BugReport.h"
#include "app/tools/NotificationsTool.h"
#include "app/tools/SaveTool.h"
#include "platform/time/DeviceClock.h"

int main(int argc, char** argv) {
    CLI::App cli{"Quorvel: sort the objects that pour into the play area into their boxes."};
    AppOptions o;
    CommandLine::AddGameOptions(cli, o);

    CLI::App* save = cli.add_subcommand("save", "Look at save and configuration cache files");
    save->require_subcommand(1);
    // The parser keeps references to these variables and writes them during cli.parse, so they
    // must stay in scope until it returns.
    std::string dumpFile, rewriteIn, rewriteOut;
    CLI::App* dump = save->add_subcommand("dump", "Print a save or cache file as JSON");
    dump->add_option("FILE", dumpFile, "The file to print")->required();
    CLI::App* rewrite = save->add_subcommand("rewrite", "Read a file and write it back unchanged");
    rewrite->add_option("IN", rewriteIn, "The file to read")->required();
    rewrite->add_option("OUT", rewriteOut, "The file to write")->required();
    std::string setIn, setOut;
    std::vector<std::string> setValues;
    CLI::App* set =
        save->add_subcommand("set", "Write a save with some members set, e.g. level=6 levelObjCount=169");
    set->add_option("IN", setIn, "The save to read")->required();
    set->add_option("OUT", setOut, "The save to write")->required();
    // The vector takes the words left after IN and OUT: level=6 levelObjCount=169 gives two
    // entries, and none at all is a parse error.
    set->add_option("NAME=VALUE", setValues, "Members to set")->required();
    std::string analyticsDir;
    CLI::App* analytics =
        cli.add_subcommand("analytics", "Count the events a session recorded in DIR/analytics.jsonl");
    analytics->add_option("DIR", analyticsDir, "The data folder (or the analytics.jsonl file)")->required();
    CLI::App* notifications =
        cli.add_subcommand("notifications", "List the local notifications a data folder holds");
    std::string notificationsDir;
    notifications->add_option("DIR", notificationsDir, "The data folder")->required();
    CLI::App* bugReport = cli.add_subcommand(
        "bug-report", "Write one tar.gz of DIR's newest recording, log, saves and cache and the build");
    std::string bugDir, bugOut;
    bugReport->add_option("DIR", bugDir, "The data folder")->required();
    bugReport->add_option("OUT", bugOut, "The archive to write (replay it with --replay OUT)")->required();
    // Zero lets the plain game start. With at most one, the order of the parsed() checks below
    // does not matter.
    cli.require_subcommand(0, 1);

    try {
        // The help requests are exceptions derived from ParseError, so their handlers come first;
        // after the general one, asking for help would end with status 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line and the status of every other refused start.
        std::cerr << "quorvel: " << e.what() << "\n";
        return 2;
    }
    if (dump->parsed()) return SaveTool::Dump(dumpFile, std::cout, std::cerr);
    if (rewrite->parsed()) return SaveTool::Rewrite(rewriteIn, rewriteOut, std::cerr);
    if (set->parsed()) return SaveTool::Set(setIn, setOut, setValues, std::cerr);
    if (bugReport->parsed()) return BugReport::Write(bugDir, bugOut, std::cout, std::cerr);
    if (analytics->parsed()) return AnalyticsTool::Summarize(analyticsDir, std::cout, std::cerr);
    if (notifications->parsed()) {
        // --clock belongs to the main parser, so it goes before the word notifications. It is
        // checked here because GameApp::Validate, which checks it for a game, does not run for a
        // tool.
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
