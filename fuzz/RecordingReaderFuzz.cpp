// Any byte string must read to a recording or a one-line reason, and a recording that reads must write
// back to bytes that read to the same recording and write the same bytes again. Most inputs fail the
// checksum at once, so each is also read with its last eight bytes made the checksum of the rest: a
// file damaged before it was summed, which the reader must meet field by field.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/replay/ByteWriter.h"
#include "platform/replay/RecordingReader.h"
#include "platform/replay/RecordingWriter.h"
#include "platform/replay/StateHasher.h"

namespace {
void Check(std::span<const uint8_t> bytes) {
    std::string error;
    const auto recording = RecordingReader::Read(bytes, error);
    if (!recording) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return;
    }
    const auto written = RecordingWriter::Encode(*recording);
    const auto again = RecordingReader::Read(written, error);
    if (!again || RecordingWriter::Encode(*again) != written) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(std::span(data, size));
    if (size < 8) return 0;
    std::vector<uint8_t> summed(data, data + size - 8);
    ByteWriter sum;
    sum.U64(StateHasher::Of(summed.data(), summed.size()));
    summed.insert(summed.end(), sum.bytes().begin(), sum.bytes().end());
    Check(summed);
    return 0;
}
