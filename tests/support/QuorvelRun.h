#pragma once
// Runs the quorvel executable (QUORVEL_BINARY) with arguments, as a user runs it, and keeps what it said.

#include <string>

struct QuorvelRun {
    int status = -1;
    std::string out;
    std::string err;

    // `args` go to the shell as written. -1 when the binary is not known.
    static QuorvelRun Of(const std::string& args);
    // The same for a run that opens a window: under the sanitizers the GL driver's own leftovers would
    // fail the child's leak check, so that check is off for it.
    static QuorvelRun InWindow(const std::string& args);
};
