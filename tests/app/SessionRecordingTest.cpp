// Every session records itself into recordings/ in its data folder, as a flight recorder: a bot session
// killed or crashed mid-level replays to within a chunk of its end, matching the live session's hashes;
// the folder keeps the newest sessions within its budget and never the file of the session that plays;
// a bug report carries the newest recording and replays straight out of the archive; and a replay
// stopped or killed leaves no temporary folder for long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/session/RecordingFolder.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

void WriteBytes(const std::string& path, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << std::string(size, 'x');
}

// What a command prints, as a shell runs it.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n = 0;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

// The last line of `text` that starts with `prefix`.
std::string LastLine(const std::string& text, const std::string& prefix) {
    std::string last;
    for (const std::string& line : QuorvelRun::Lines(text))
        if (line.rfind(prefix, 0) == 0) last = line;
    return last;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const RecordingFolder::Entry& e : RecordingFolder(folder).List())
        names.push_back(fs::path(e.path).filename().string());
    return names;
}

class SessionRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QuorvelRun::Binary().empty()) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    }

    // A seeded bot session of the data folder `data`, printing the hash at every checkpoint.
    QuorvelRun Bot(const std::string& data, const std::string& env = "") {
        return QuorvelRun::Of(
            "--headless --fast --autoplay --levels 3 --seed 3 --hash-every 30 --data-dir " + Quoted(data),
            env);
    }

    TempDir dir;
};

TEST_F(SessionRecordingTest, ASessionKilledOrCrashedMidLevelReplaysToWithinAChunkOfItsEnd) {
    // Frame 1500 is in the third level. A chunk holds a second of frames (60 here), and one frame more
    // waits for its checkpoint; a kill loses the chunk under way, and frames back to back may outrun the
    // disk by one more; a fatal signal writes the chunk under way.
    const struct {
        const char* signal;
        int status;  // 0: any crash's
        uint32_t lostAtMost;
    } cases[] = {{"KILL", 128 + 9, 121}, {"SEGV", 0, 1}, {"ABRT", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        const std::string data = dir / c.signal;
        const QuorvelRun live = Bot(data, std::string("QUORVEL_TEST_RAISE=") + c.signal + "@1500");
        if (c.status != 0)
            EXPECT_EQ(live.status, c.status) << live.err;
        else
            EXPECT_NE(live.status, 0) << live.err;
        const std::string file = RecordingFolder(data + "/recordings").Newest();
        ASSERT_FALSE(file.empty());
        const QuorvelRun replay = QuorvelRun::Of("--replay " + Quoted(file) + " --hash-every 30");
        ASSERT_EQ(replay.status, 0) << replay.err;
        const std::string stop = QuorvelRun::Line(replay.out, "the recording stops at frame ");
        ASSERT_FALSE(stop.empty()) << replay.out;
        EXPECT_NE(stop.find(" s: the session ended without closing it"), std::string::npos) << stop;
        const uint32_t frames = static_cast<uint32_t>(std::stoul(stop.substr(29)));
        EXPECT_LE(frames, 1500u);
        EXPECT_GE(frames + c.lostAtMost, 1500u) << stop;
        // Its last checkpoint is the live session's hash at that frame.
        const uint32_t last = frames / 30 * 30;
        const std::string at = "frame " + std::to_string(last) + " ";
        ASSERT_FALSE(QuorvelRun::Line(replay.out, at).empty()) << replay.out;
        EXPECT_EQ(QuorvelRun::Line(replay.out, at), QuorvelRun::Line(live.out, at));
        const std::string checked = QuorvelRun::Between(replay.out, "checkpoints ", " match");
        EXPECT_EQ(checked, std::to_string(last / 30) + " of " + std::to_string(last / 30)) << replay.out;
    }
}

TEST_F(SessionRecordingTest, TheFolderKeepsTheNewestSessionsWithinItsBudgetAndNeverTheLiveFile) {
    const std::string data = dir / "data";
    const std::string recordings = data + "/recordings";
    fs::create_directories(recordings);
    for (const char* name : {"session-000001.qvrec", "session-000002.qvrec", "session-000003.qvrec"})
        WriteBytes(recordings + "/" + name, 400 << 10);
    WriteBytes(recordings + "/notes.txt", 10);
    const std::string session = "--headless --fast --seconds 1 --data-dir " + Quoted(data);
    // 1.2 MB of older sessions and a new one in a megabyte: the oldest goes, and only it.
    ASSERT_EQ(QuorvelRun::Of(session + " --recording-budget 10,1").status, 0);
    EXPECT_EQ(Names(recordings), (std::vector<std::string>{"session-000002.qvrec", "session-000003.qvrec",
                                                           "session-000004.qvrec"}));
    ASSERT_EQ(QuorvelRun::Of(session + " --recording-budget 2,20").status, 0);
    EXPECT_EQ(Names(recordings), (std::vector<std::string>{"session-000004.qvrec", "session-000005.qvrec"}));
    EXPECT_TRUE(fs::exists(recordings + "/notes.txt"))
        << "a file the folder did not name is not its to remove";
    ASSERT_EQ(QuorvelRun::Of(session + " --no-recording").status, 0);
    EXPECT_EQ(Names(recordings).size(), 2u);

    // The session that plays keeps its file even where it would be the first to go.
    const std::string live = recordings + "/session-000004.qvrec";
    WriteBytes(recordings + "/session-000009.qvrec", 10);
    EXPECT_EQ(RecordingFolder(recordings).Prune({1, uint64_t{20} << 20}, live), 2);
    EXPECT_EQ(Names(recordings), (std::vector<std::string>{"session-000004.qvrec"}));
    EXPECT_EQ(QuorvelRun::Of(session + " --recording-budget 10").status, 2);
}

TEST_F(SessionRecordingTest, ADamagedMiddleChunkIsRefusedNamingIt) {
    const std::string data = dir / "data";
    ASSERT_EQ(QuorvelRun::Of("--headless --fast --seconds 10 --seed 4 --data-dir " + Quoted(data)).status, 0);
    const std::string file = RecordingFolder(data + "/recordings").Newest();
    const QuorvelRun good = QuorvelRun::Of("--replay " + Quoted(file));
    ASSERT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(QuorvelRun::Line(good.out, "the recording stops").empty())
        << "a session that ended closed it";
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekg(0, std::ios::end);
    const auto size = static_cast<long>(f.tellg());
    // Halfway through ten game seconds of frames (five chunks), well past the header.
    f.seekp(size - (size - 400) / 2);
    f.put('\x5a');
    f.close();
    const QuorvelRun bad = QuorvelRun::Of("--replay " + Quoted(file));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("is damaged at byte "), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find(") does not match its checksum"), std::string::npos) << bad.err;
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
}

TEST_F(SessionRecordingTest, ABugReportHoldsTheSessionAndReplaysStraightFromIt) {
    const std::string data = dir / "data";
    const QuorvelRun live = QuorvelRun::Of(
        "--headless --fast --autoplay --levels 1 --seed 5 --hash-every 60 --data-dir " + Quoted(data));
    ASSERT_EQ(live.status, 0) << live.err;
    const std::string archive = dir / "report.tar.gz";
    const QuorvelRun report = QuorvelRun::Of("bug-report " + Quoted(data) + " " + Quoted(archive));
    ASSERT_EQ(report.status, 0) << report.err;
    // An archive any tar reads.
    const std::string listing = Output("tar tzf " + Quoted(archive));
    for (const char* name : {"recording.qvrec", "quorvel.log", "Quorvel.dat", "ABTest.dat", "build.txt"})
        EXPECT_NE(listing.find(std::string(name) + "\n"), std::string::npos) << name << "\n" << listing;
    const QuorvelRun replay = QuorvelRun::Of("--replay " + Quoted(archive) + " --hash-every 60");
    ASSERT_EQ(replay.status, 0) << replay.err;
    // The live session's last checkpoint is its last frame, the replay's end.
    const std::string end = LastLine(live.out, "frame ");
    ASSERT_FALSE(end.empty()) << live.out;
    EXPECT_EQ(QuorvelRun::Line(replay.out, "end frame "), "end " + end);
    EXPECT_EQ(QuorvelRun::Line(replay.out, "frame 600 "), QuorvelRun::Line(live.out, "frame 600 "));

    // An archive cut short is refused in one line, as a damaged recording is.
    fs::resize_file(archive, fs::file_size(archive) / 2);
    const QuorvelRun cut = QuorvelRun::Of("--replay " + Quoted(archive));
    EXPECT_EQ(cut.status, 2);
    EXPECT_EQ(std::count(cut.err.begin(), cut.err.end(), '\n'), 1) << cut.err;

    const QuorvelRun empty =
        QuorvelRun::Of("bug-report " + Quoted(dir / "nothing") + " " + Quoted(dir / "x.tar.gz"));
    EXPECT_EQ(empty.status, 2);
    EXPECT_NE(empty.err.find("holds no recording"), std::string::npos) << empty.err;
}

TEST_F(SessionRecordingTest, AReplayStoppedOrKilledLeavesNoTemporaryFolderBehind) {
    const std::string data = dir / "data";
    ASSERT_EQ(QuorvelRun::Of("--headless --fast --seconds 20 --seed 6 --data-dir " + Quoted(data)).status, 0);
    const std::string file = RecordingFolder(data + "/recordings").Newest();
    const std::string temp = dir / "tmp";
    fs::create_directories(temp);
    const std::string env = "TMPDIR=" + Quoted(temp);
    const auto left = [&] { return std::distance(fs::directory_iterator(temp), fs::directory_iterator()); };
    // Stopped at a frame, and at moments from the folder's making on.
    EXPECT_EQ(QuorvelRun::Of("--replay " + Quoted(file), env + " QUORVEL_TEST_RAISE=TERM@50").status, 0);
    EXPECT_EQ(left(), 0);
    for (const char* wait : {"0", "0.005", "0.02", "0.05"}) {
        SCOPED_TRACE(wait);
        QuorvelRun::Of("--replay " + Quoted(file) + " & sleep " + wait + "; kill -TERM $!; wait $!", env);
        EXPECT_EQ(left(), 0);
    }
    // Killed, it cannot clean up; the next replay removes what it left.
    EXPECT_EQ(QuorvelRun::Of("--replay " + Quoted(file), env + " QUORVEL_TEST_RAISE=KILL@50").status,
              128 + 9);
    EXPECT_EQ(left(), 1);
    EXPECT_EQ(QuorvelRun::Of("--replay " + Quoted(file), env).status, 0);
    EXPECT_EQ(left(), 0);
}
}  // namespace
