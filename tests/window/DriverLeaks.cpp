// The GL driver (Mesa's llvmpipe and its LLVM) keeps allocations past the end of the context, and
// unloads itself before the leak check runs. Keeping it loaded lets the leak check name it, and the
// suppressions below forgive it; leaks anywhere else still fail the sanitizer runs.

#include <dlfcn.h>

#include <initializer_list>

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
