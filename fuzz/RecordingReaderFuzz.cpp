// Any byte string must read to a recording or a one-line reason, and a recording that reads must write
// back to bytes that read to the same recording and write the same bytes again.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/replay/RecordingReader.h"
#include "platform/replay/RecordingWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto recording = RecordingReader::Read(std::span(data, size), error);
    if (!recording) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    const auto written = RecordingWriter::Encode(*recording);
    const auto again = RecordingReader::Read(written, error);
    if (!again || RecordingWriter::Encode(*again) != written) std::abort();
    return 0;
}
