#pragma once
// Which build this is. A recording names it, and a replay refuses a recording of another build, since
// any change to the code may play the same inputs differently.

#include <string>

class BuildInfo {
public:
    // The source revision ("git describe --dirty"), or "unknown" outside a checkout. Written at build time.
    static const char* Revision();
    // "quorvel <revision>".
    static std::string Version() { return std::string("quorvel ") + Revision(); }
};
