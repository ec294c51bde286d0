/*
 * Packs a session's files into a gzip-compressed tar and takes the recording back out of one, with
 * zlib for the compression and the tar blocks laid out by hand. Write gathers the entries in
 * memory, puts the recording first and streams header, bytes and padding for each. Recording walks
 * the same 512-byte layout and stops at the entry named kRecordingName. The two sides share that
 * name and the header offsets, so a change to one has to be matched in the other.
 */
#include "app/tools/BugReport.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include "app/session/BuildInfo.h"
#include "app/session/RecordingFolder.h"
#include "app/session/SessionHeader.h"
#include "platform/android/LocalNotifications.h"
#include "platform/replay/RecordingFormat.h"

namespace fs = std::filesystem;

namespace {
constexpr size_t kBlock = 512;

// A ustar header: name, mode, owner, size and time in octal, the checksum over the header itself.
std::vector<uint8_t> TarHeader(const std::string& name, uint64_t size) {
    std::vector<uint8_t> h(kBlock, 0);
    // At most 99 of the field's 100 bytes are filled, which leaves a NUL after the name.
    std::memcpy(h.data(), name.data(), std::min<size_t>(name.size(), 99));
    std::snprintf(reinterpret_cast<char*>(&h[100]), 8, "%07o", 0644);
    std::snprintf(reinterpret_cast<char*>(&h[108]), 8, "%07o", 0);
    std::snprintf(reinterpret_cast<char*>(&h[116]), 8, "%07o", 0);
    // Eleven octal digits and the NUL that snprintf adds fill the 12-byte field: a size of 1000
    // becomes "00000001750".
    std::snprintf(reinterpret_cast<char*>(&h[124]), 12, "%011llo", static_cast<unsigned long long>(size));
    std::snprintf(reinterpret_cast<char*>(&h[136]), 12, "%011o", 0);
    // The checksum counts its own field as eight spaces, so they have to be in place before the
    // sum is taken, and the digits go in after it.
    std::memset(&h[148], ' ', 8);
    h[156] = '0';
    std::memcpy(&h[257], "ustar", 6);
    h[263] = '0';
    h[264] = '0';
    unsigned sum = 0;
    for (uint8_t b : h) sum += b;
    std::snprintf(reinterpret_cast<char*>(&h[148]), 8, "%06o", sum);
    h[155] = ' ';
    return h;
}

// Empty when the path is no regular file or cannot be opened, so a caller can leave the entry out;
// a file of no bytes gives an empty vector instead.
std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads exactly `size` bytes, false at the archive's end or on damage.
bool ReadExactly(gzFile in, uint8_t* data, size_t size) {
    while (size > 0) {
        // gzread returns its count as an int, so one call asks for at most 1 GiB, which fits.
        const unsigned part = static_cast<unsigned>(std::min<size_t>(size, 1u << 30));
        const int n = gzread(in, data, part);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

int BugReport::Write(const std::string& dataDir, const std::string& out, std::ostream& report,
                     std::ostream& err) {
    const fs::path dir(dataDir);
    const std::string recording = RecordingFolder((dir / "recordings").string()).Newest();
    if (recording.empty()) {
        err << "quorvel: " << dataDir << " holds no recording (recordings/ is empty or missing)\n";
        return 2;
    }
    struct Entry {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Entry> entries;
    if (auto bytes = ReadFile(recording)) entries.push_back({kRecordingName, std::move(*bytes)});
    // The leading slash is dropped before joining: fs::path would take "/ABTest.dat" as absolute
    // and discard dir. Absent files are left out.
    for (const std::string name : {"/quorvel.log", "/quorvel.log.1", "/Quorvel.dat", "/QuorvelBackup.dat",
                                   "/ABTest.dat", LocalNotifications::kFileName})
        if (auto bytes = ReadFile(dir / name.substr(1)))
            entries.push_back({name.substr(1), std::move(*bytes)});
    const std::string build = BuildInfo::Version() + "\ncontent " + SessionHeader::ContentDigest() +
                              "\nrecording " + fs::path(recording).filename().string() + "\n";
    entries.push_back({"build.txt", std::vector<uint8_t>(build.begin(), build.end())});

    // Written beside OUT and renamed, so that OUT is a whole archive or none.
    const std::string temporary = out + ".partial";
    gzFile gz = gzopen(temporary.c_str(), "wb9");
    bool ok = gz != nullptr;
    const auto put = [&](const void* data, size_t size) {
        // Once a write fails, or when gz is null, ok stays false and later calls do nothing, so
        // the loop below needs no checks of its own.
        ok = ok && (size == 0 || gzwrite(gz, data, static_cast<unsigned>(size)) == static_cast<int>(size));
    };
    for (const Entry& e : entries) {
        const std::vector<uint8_t> header = TarHeader(e.name, e.bytes.size());
        put(header.data(), header.size());
        put(e.bytes.data(), e.bytes.size());
        // Fills up the last block: 1000 bytes leave 488 in it and need 24 more, while 1024 need
        // none because of the outer remainder.
        const std::vector<uint8_t> padding((kBlock - e.bytes.size() % kBlock) % kBlock, 0);
        put(padding.data(), padding.size());
    }
    const std::vector<uint8_t> end(2 * kBlock, 0);
    put(end.data(), end.size());
    // gzclose writes out what zlib still buffers, so its result counts like that of a write, and
    // it has to come before the rename.
    if (gz && gzclose(gz) != Z_OK) ok = false;
    std::error_code ec;
    if (ok) fs::rename(temporary, out, ec);
    if (!ok || ec) {
        fs::remove(temporary, ec);
        err << "quorvel: cannot write " << out << "\n";
        return 2;
    }
    report << "wrote " << out << ": " << fs::path(recording).filename().string();
    for (size_t i = 1; i < entries.size(); ++i) report << ", " << entries[i].name;
    report << "\n";
    return 0;
}

bool BugReport::IsArchive(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    return in.read(magic, 2) && static_cast<uint8_t>(magic[0]) == 0x1f &&
           static_cast<uint8_t>(magic[1]) == 0x8b;
}

std::optional<std::vector<uint8_t>> BugReport::Recording(const std::string& path, std::string& error) {
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) {
        error = "cannot read it";
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> found;
    uint8_t header[kBlock];
    // Set ahead of the walk, so that running out of entries without a match leaves this reason
    // standing.
    error = "it is an archive without " + std::string(kRecordingName);
    while (ReadExactly(in, header, kBlock) && header[0] != 0) {
        // The thirteenth byte stays zero and ends the text for strtoull even when digits fill the
        // whole field.
        char sizeText[13] = {};
        std::memcpy(sizeText, header + 124, 12);
        char* stop = nullptr;
        const unsigned long long size = std::strtoull(sizeText, &stop, 8);
        const size_t padded = static_cast<size_t>((size + kBlock - 1) / kBlock * kBlock);
        // stop has not moved when the field holds no octal number. The limit applies to entries
        // that are skipped as well.
        if (stop == sizeText || size > recording_format::kMaxFileBytes) {
            error = "it is an archive this build cannot read (an entry of an unknown size)";
            break;
        }
        const std::string name(reinterpret_cast<const char*>(header),
                               strnlen(reinterpret_cast<const char*>(header), 100));
        if (name == kRecordingName) {
            // Grown as the bytes come, so that an entry's claimed size costs nothing the archive does not
            // hold.
            std::vector<uint8_t> bytes;
            bool whole = true;
            try {
                for (size_t done = 0; done < padded && whole;) {
                    const size_t part = std::min<size_t>(padded - done, size_t{1} << 20);
                    bytes.resize(done + part);
                    whole = ReadExactly(in, bytes.data() + done, part);
                    done += part;
                }
            } catch (const std::bad_alloc&) {
                error = "it holds a recording of " + std::to_string(size >> 20) +
                        " MB, more than the memory there is can hold";
                break;
            }
            if (!whole) {
                error = "it is an archive cut short in " + std::string(kRecordingName);
                break;
            }
            // Drops the padding again: an entry of 1000 bytes was read as 1024.
            bytes.resize(static_cast<size_t>(size));
            found = std::move(bytes);
            break;
        }
        std::vector<uint8_t> skip(kBlock);
        bool skipped = true;
        // padded is a multiple of kBlock, so left reaches exactly 0 and cannot wrap.
        for (size_t left = padded; left > 0 && skipped; left -= kBlock)
            skipped = ReadExactly(in, skip.data(), kBlock);
        if (!skipped) {
            error = "it is an archive cut short";
            break;
        }
    }
    gzclose(in);
    if (found) error.clear();
    return found;
}
