// Any byte string must open as a recording or give a one-line reason, and a recording that opens must
// write back to bytes that open to the same frames and write the same bytes again. The reader keeps only
// the file's bytes, so a run announcing millions of frames costs time to walk but no memory. Most inputs
// fail a checksum at once, so each is also read with its header's checksum made true: a file damaged
// before it was summed, which the reader must meet field by field.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/replay/ByteReader.h"
#include "platform/replay/ByteWriter.h"
#include "platform/replay/RecordingFormat.h"
#include "platform/replay/RecordingReader.h"
#include "platform/replay/RecordingWriter.h"
#include "platform/replay/StateHasher.h"

namespace {
std::vector<uint8_t> Rewrite(RecordingReader& reader) {
    RecordingWriter writer(reader.header());
    RecordedFrame f;
    while (reader.Next(f)) writer.Append(f);
    return writer.Finished();
}

void Check(std::vector<uint8_t> bytes) {
    std::string error;
    auto reader = RecordingReader::Open(std::move(bytes), error);
    if (!reader) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return;
    }
    const uint64_t frames = reader->frameCount();
    const auto written = Rewrite(*reader);
    auto again = RecordingReader::Open(written, error);
    if (!again || again->frameCount() != frames || !again->closed() || Rewrite(*again) != written)
        std::abort();
}

// The input as the frame records of one chunk of a true header, with a true checksum: records damaged
// before they were summed, which the reader must meet field by field. The first byte says how many
// frames the chunk claims.
std::vector<uint8_t> Sealed(const uint8_t* data, size_t size) {
    namespace rf = recording_format;
    static const std::vector<uint8_t> header = [] {
        RecordingHeader h;
        h.build = "fuzz";
        h.content = "fuzz";
        h.hashParts = {"a", "b"};
        h.checkpointEvery = 30;
        return RecordingWriter(h).headerBytes();
    }();
    const uint64_t frames = size > 0 ? data[0] + 1u : 1u;
    const std::span<const uint8_t> body(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
    ByteReader sum(std::span<const uint8_t>(header.data() + header.size() - 8, 8));
    const uint64_t checksum = rf::ChunkChecksum(sum.U64(), frames, body);
    ByteWriter out;
    out.Raw(header.data(), header.size());
    out.U8(rf::kChunk);
    out.Varint(frames);
    out.Varint(body.size());
    out.Raw(body.data(), body.size());
    out.U64(checksum);
    out.U8(rf::kEnd);
    out.Varint(frames);
    out.U64(rf::ChunkChecksum(checksum, frames, {}));
    return std::move(out.bytes());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(std::vector<uint8_t>(data, data + size));
    Check(Sealed(data, size));
    return 0;
}
