#pragma once
// The game's options on the command line, the same for the desktop binary and the web page (whose
// address parameters become these arguments).

namespace CLI {
class App;
}
struct AppOptions;

class CommandLine {
public:
    static void AddGameOptions(CLI::App& cli, AppOptions& options);
};
