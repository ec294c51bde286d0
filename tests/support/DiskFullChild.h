#pragma once
// Runs `body` in a forked child whose files cannot grow past `bytes`: the kernel's file-size limit refuses
// what lies beyond, part way through a write, as a full disk does (the signal it would send is ignored, so
// the write fails instead). Returns the child's exit status (body's result), or -1 when it did not exit.
// Fork from a test with no thread of its own running.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <functional>

inline int InDiskFullChild(size_t bytes, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
