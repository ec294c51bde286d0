/*
 * Runs the game through the shell and picks its printed text apart. Of and InWindow differ just in
 * the environment they put before the command; both go through Run, which collects output, errors
 * and exit status. The text helpers return empty results when nothing matches, so callers can
 * compare without checking first.
 */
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
    const std::string binary = QuorvelRun::Binary();
    if (binary.empty()) return r;
    TempDir dir;
    const std::string errFile = dir / "stderr.txt";
    // The binary is quoted, but prefix and args are left for the shell to split. Errors go to a
    // file, so the one pipe carries standard output alone and the child cannot stall on an unread
    // error pipe.
    const std::string command = prefix + " '" + binary + "' " + args + " 2>'" + errFile + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int raw = pclose(pipe);
    // A crash by signal 11 gives 139, the same number a shell reports when its child dies that
    // way.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    std::ifstream e(errFile);
    r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    return r;
}
}  // namespace

std::string QuorvelRun::Binary() {
    const char* binary = std::getenv("QUORVEL_BINARY");
    return binary ? binary : "";
}

QuorvelRun QuorvelRun::Of(const std::string& args, const std::string& env) {
    return Run(env, args);
}

QuorvelRun QuorvelRun::InWindow(const std::string& args, const std::string& env) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options already set are kept and the leak switch is appended to them.
    const std::string sanitizer = asan ? "ASAN_OPTIONS='" + std::string(asan) + ":detect_leaks=0' " : "";
    return Run(sanitizer +
                   "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null MESA_GL_VERSION_OVERRIDE=3.3 "
                   "MESA_GLSL_VERSION_OVERRIDE=330 " +
                   env,
               args);
}

std::vector<std::string> QuorvelRun::Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        // Without a newline the end is the text's size, so "a\nb" gives "a" and "b"; a final
        // newline adds no empty line.
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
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
    // The added newline gives Between an end to find when the line was passed without one.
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
