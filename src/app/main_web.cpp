// The page's entry point: the address's parameters arrive as the command line (web/page/quorvel.js).
#include <CLI/CLI.hpp>

#include "app/run/CommandLine.h"
#include "app/run/GameApp.h"

// Tells the page that the game ended (web/library_quorvel.js); here: that it could not start.
extern "C" void quorvel_game_end(int status);

int main(int argc, char** argv) {
    CLI::App cli{"Quorvel: sort the objects that pour into the play area into their boxes."};
    AppOptions o;
    CommandLine::AddGameOptions(cli, o);
    CLI11_PARSE(cli, argc, argv);
    // The page's main loop outlives main(), so the app does too: it lives as long as the page.
    auto* app = new GameApp(std::move(o));
    // Run returns only when the game could not start (bad options, no WebGL 2).
    const int status = app->Run();
    quorvel_game_end(status);
    return status;
}
