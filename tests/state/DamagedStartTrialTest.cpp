// The damaged-file start trial: the shipped binary starts again and again on save and cache files
// damaged at random (bits flipped, bytes cut or added, numbers set to the ends of int, files deleted,
// turned into folders or made huge). Every start must end normally, and every file the game rewrote must
// read back. A fixed seed makes each start repeatable; QUORVEL_TRIAL_STARTS sets how many starts each
// of the shards makes (CI keeps the default, a trial outside it may run thousands).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nrbf/Reader.h"
#include "services/ABTestData.h"
#include "state/PlayerDataFile.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
constexpr int kShards = 6;
constexpr int kDefaultStartsPerShard = 50;
constexpr uint32_t kSeed = 20251224;
const char* const kFiles[] = {"Quorvel.dat", "QuorvelBackup.dat", "ABTest.dat"};

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int StartsPerShard() {
    const char* env = std::getenv("QUORVEL_TRIAL_STARTS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : kDefaultStartsPerShard;
}

// One file's damage, applied to a healthy copy; says what it did so a failure can be replayed.
std::string Damage(std::mt19937& rng, const std::vector<uint8_t>& healthy, const std::string& path) {
    std::vector<uint8_t> b = healthy;
    const auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    switch (rng() % 10) {
        case 0:
            WriteBytes(path, b);
            return "intact";
        case 1: {
            const int flips = 1 + static_cast<int>(rng() % 8);
            for (int i = 0; i < flips; ++i) b[pick(b.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
            WriteBytes(path, b);
            return std::to_string(flips) + " bits flipped";
        }
        case 2: {
            const int bytes = 1 + static_cast<int>(rng() % 16);
            for (int i = 0; i < bytes; ++i) b[pick(b.size())] = static_cast<uint8_t>(rng());
            WriteBytes(path, b);
            return std::to_string(bytes) + " bytes set";
        }
        case 3: {
            const size_t keep = pick(b.size());
            b.resize(keep);
            WriteBytes(path, b);
            return "cut to " + std::to_string(keep) + " bytes";
        }
        case 4: {
            const size_t at = pick(b.size() + 1);
            std::vector<uint8_t> extra(1 + rng() % 64);
            for (auto& x : extra) x = static_cast<uint8_t>(rng());
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
            WriteBytes(path, b);
            return std::to_string(extra.size()) + " bytes added at " + std::to_string(at);
        }
        case 5: {
            // A number at the end of its range, where counters and sums wrap.
            const int32_t extremes[] = {INT_MAX, INT_MIN, -1, 1'000'000, 0x3FFFFFFF};
            const int32_t v = extremes[rng() % 5];
            const size_t at = pick(b.size() > 4 ? b.size() - 4 : 0);
            for (int i = 0; i < 4 && at + static_cast<size_t>(i) < b.size(); ++i)
                b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
            WriteBytes(path, b);
            return "int " + std::to_string(v) + " at " + std::to_string(at);
        }
        case 6:
            return "deleted";
        case 7:
            std::filesystem::create_directories(path + "/inside");
            return "a folder";
        case 8: {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const off_t size = off_t{1} << (20 + rng() % 17);  // 1 MB to 64 GB, sparse
            if (fd >= 0) {
                const int truncated = ::ftruncate(fd, size);
                ::close(fd);
                if (truncated != 0) return "sparse file refused by the file system";
            }
            return "sparse " + std::to_string(size) + " bytes";
        }
        default:
            WriteBytes(path, std::vector<uint8_t>());
            return "empty";
    }
}

bool Readable(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (name == "ABTest.dat") return ABTestData::FromBytes(bytes).ok();
    return PlayerDataFile::Deserialize(bytes).ok();
}

class DamagedStartTrial : public ::testing::TestWithParam<int> {};
}  // namespace

TEST_P(DamagedStartTrial, EveryStartEndsNormallyAndLeavesFilesThatRead) {
    if (QuorvelRun::Binary().empty()) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    TempDir dir;
    // Healthy files as the game writes them, with daily tasks and a configuration cache.
    const std::string seedDir = dir / "seed";
    ASSERT_EQ(QuorvelRun::Of("--headless --fast --seconds 4 --seed 1 --data-dir '" + seedDir + "' >/dev/null")
                  .status,
              0);
    std::vector<std::vector<uint8_t>> healthy;
    for (const char* name : kFiles) {
        healthy.push_back(ReadBytes(seedDir + "/" + name));
        ASSERT_FALSE(healthy.back().empty()) << name;
    }

    const int starts = StartsPerShard();
    std::mt19937 rng(kSeed + static_cast<uint32_t>(GetParam()));
    for (int start = 0; start < starts; ++start) {
        const std::string data = dir / ("start" + std::to_string(start));
        std::filesystem::create_directories(data);
        std::vector<std::vector<uint8_t>> planted(3);
        std::string what;
        for (size_t f = 0; f < 3; ++f) {
            const std::string path = data + "/" + kFiles[f];
            what += std::string(" ") + kFiles[f] + ": " + Damage(rng, healthy[f], path) + ";";
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec) &&
                std::filesystem::file_size(path, ec) < (1u << 20))
                planted[f] = ReadBytes(path);
        }
        const QuorvelRun run =
            QuorvelRun::Of("--headless --fast --seconds 4 --seed " + std::to_string(start) + " --data-dir '" +
                           data + "' >/dev/null");
        ASSERT_EQ(run.status, 0) << "shard " << GetParam() << " start " << start << ":" << what << "\n"
                                 << run.err;
        // Whatever the game wrote must read back; a file it left alone may stay as damaged as it was.
        for (size_t f = 0; f < 3; ++f) {
            const std::string path = data + "/" + kFiles[f];
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec) ||
                std::filesystem::file_size(path, ec) >= (1u << 20))
                continue;
            const auto now = ReadBytes(path);
            if (now == planted[f]) continue;
            EXPECT_TRUE(Readable(kFiles[f], now)) << "shard " << GetParam() << " start " << start << ": "
                                                  << kFiles[f] << " was rewritten unreadable;" << what;
        }
        std::filesystem::remove_all(data);
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, DamagedStartTrial, ::testing::Range(0, kShards));
