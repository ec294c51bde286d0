#include <CLI/CLI.hpp>

#include <iostream>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/SaveTool.h"

int main(int argc, char** argv) {
    CLI::App cli{"Quorvel: sort the objects that pour into the play area into their boxes."};
    AppOptions o;
    CommandLine::AddGameOptions(cli, o);

    CLI::App* save = cli.add_subcommand("save", "Look at save and configuration cache files");
    save->require_subcommand(1);
    std::string dumpFile, rewriteIn, rewriteOut;
    CLI::App* dump = save->add_subcommand("dump", "Print a save or cache file as JSON");
    dump->add_option("FILE", dumpFile, "The file to print")->required();
    CLI::App* rewrite = save->add_subcommand("rewrite", "Read a file and write it back unchanged");
    rewrite->add_option("IN", rewriteIn, "The file to read")->required();
    rewrite->add_option("OUT", rewriteOut, "The file to write")->required();
    cli.require_subcommand(0, 1);

    CLI11_PARSE(cli, argc, argv);
    if (dump->parsed()) return SaveTool::Dump(dumpFile, std::cout, std::cerr);
    if (rewrite->parsed()) return SaveTool::Rewrite(rewriteIn, rewriteOut, std::cerr);
    return GameApp(std::move(o)).Run();
}
