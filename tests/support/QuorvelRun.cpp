#include "support/QuorvelRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/TempDir.h"

namespace {
QuorvelRun Run(const std::string& prefix, const std::string& args) {
    QuorvelRun r;
    const char* binary = std::getenv("QUORVEL_BINARY");
    if (!binary || !*binary) return r;
    TempDir dir;
    const std::string errFile = dir / "stderr.txt";
    const std::string command = prefix + "'" + std::string(binary) + "' " + args + " 2>'" + errFile + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    std::ifstream e(errFile);
    r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    return r;
}
}  // namespace

QuorvelRun QuorvelRun::Of(const std::string& args) {
    return Run("", args);
}

QuorvelRun QuorvelRun::InWindow(const std::string& args) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return Run(asan ? "ASAN_OPTIONS='" + std::string(asan) + ":detect_leaks=0' " : "", args);
}
