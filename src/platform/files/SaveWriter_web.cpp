// SaveWriter in the browser: no threads, so a save is written at once, inside Post, with the same
// atomic replace; nothing is ever pending.
#include "platform/files/SaveWriter.h"

#include "platform/files/DataFolder.h"

namespace {
long gFinished = 0;
}

void SaveWriter::Post(const std::string& path, std::vector<uint8_t> bytes, Done done) {
    const bool ok = DataFolder::WriteAtomicToPath(path, bytes);
    ++gFinished;
    if (done) done(ok);
}

void SaveWriter::Wait() {}

void SaveWriter::WaitFor(const std::string&) {}

long SaveWriter::writesFinished() {
    return gFinished;
}
