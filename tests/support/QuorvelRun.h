#pragma once
// Runs the quorvel executable (QUORVEL_BINARY) with arguments, as a user runs it, and keeps what it said.

#include <string>
#include <vector>

struct QuorvelRun {
    int status = -1;
    std::string out;
    std::string err;

    // The game's path from QUORVEL_BINARY; empty when it is not set (tests then skip).
    static std::string Binary();

    // `args` go to the shell as written; `env` goes before the command (VAR=value …, or env -u VAR).
    // Exit status, or 128 + the signal that ended it; -1 when the binary is not known.
    static QuorvelRun Of(const std::string& args, const std::string& env = "");
    // The same for a run that opens a window: offscreen, on the GL version the renderer asks for, with no
    // sound device; under the sanitizers the GL driver's own leftovers would fail the child's leak check,
    // so that check is off for it.
    static QuorvelRun InWindow(const std::string& args, const std::string& env = "");

    // `text` cut at its newlines (a last line without one included).
    static std::vector<std::string> Lines(const std::string& text);

    // The first line of `text` that starts with `prefix`, without its newline; empty when none does.
    static std::string Line(const std::string& text, const std::string& prefix);
    // The word after "hash " in a line the game prints ("end frame 120 time 4.00 hash 0123…").
    static std::string Hash(const std::string& line);
    // The text between `before` and the next `after` in `text`; empty when either is missing.
    static std::string Between(const std::string& text, const std::string& before, const std::string& after);
};
