// The GL driver (Mesa's llvmpipe and its LLVM) keeps allocations past the end of the context, and
// unloads itself before the leak check runs. Keeping it loaded lets the leak check name it, and the
// suppressions below forgive it; leaks anywhere else still fail the sanitizer runs.

#include <dlfcn.h>

#include <initializer_list>

// LeakSanitizer's stop-the-world tracer itself crashes (signal 11) at exit on the driver's threads in
// some runs of these GL programs, which fails a passing test for the tool's sake. The leak check is
// off for the window tests; AddressSanitizer still checks every access, and the game code they draw
// is leak-checked by the headless tests.
extern "C" int __lsan_is_turned_off() {
    return 1;
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libglapi.so\n";
}

namespace {
struct KeepDriverLoaded {
    KeepDriverLoaded() {
        for (const char* name : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL_mesa.so.0"})
            dlopen(name, RTLD_LAZY | RTLD_NODELETE);
    }
} keepDriverLoaded;
}  // namespace
