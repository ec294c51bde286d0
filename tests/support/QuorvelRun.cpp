#include "support/QuorvelRun.h"

#include <sys/wait.h>

#include <algorithm>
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

std::string QuorvelRun::Line(const std::string& text, const std::string& prefix) {
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, prefix.size(), prefix) == 0) return text.substr(at, end - at);
        at = end + 1;
    }
    return {};
}

std::string QuorvelRun::Hash(const std::string& line) {
    return Between(line + "\n", " hash ", "\n").substr(0, 16);
}

std::string QuorvelRun::Between(const std::string& text, const std::string& before,
                                const std::string& after) {
    const size_t start = text.find(before);
    if (start == std::string::npos) return {};
    const size_t from = start + before.size();
    const size_t end = text.find(after, from);
    return end == std::string::npos ? std::string() : text.substr(from, end - from);
}
