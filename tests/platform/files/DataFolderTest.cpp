/*
 * Checks that the data folder replaces files whole or not at all, against real files, processes
 * and kernel limits. The folder path is static state: the fixture points it at a fresh temporary
 * directory, and the tests look at that directory directly to see what a call left behind.
 * Interrupted and failing writes are provoked with a file size limit and with a directory in the
 * way. Further tests cover the read limit, the sweep of leftover temporary files and the check for
 * a writable folder.
 */
#include "platform/files/DataFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {
class DataFolderTest : public ::testing::Test {
protected:
    // dir is a member, so it already exists when this body runs, although it is declared further
    // down.
    DataFolderTest() { DataFolder::SetPath(dir.path()); }
    std::string ReadText(const std::string& name) {
        auto bytes = DataFolder::Read(name);
        // The marker keeps a missing file apart from an empty one, which reads as an empty string.
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }
    std::vector<std::string> Entries() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename());
        // Directory iteration has no fixed order, so names are sorted for comparison. Folders are
        // listed too.
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir;
};

// 4 MiB against a 64 KiB limit, so a write of this buffer is certain to cross the limit part way.
const std::vector<uint8_t> kBig(4 << 20, 'n');
constexpr rlim_t kFileLimit = 64 << 10;
}  // namespace

TEST_F(DataFolderTest, NamesWithALeadingSlashJoinTheFolder) {
    EXPECT_EQ(DataFolder::PathOf("/Quorvel.dat"), dir.path() + "/Quorvel.dat");
    EXPECT_EQ(DataFolder::PathOf("ABTest.dat"), dir.path() + "/ABTest.dat");
    ASSERT_TRUE(DataFolder::WriteAtomic("/Quorvel.dat", std::string("save")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Quorvel.dat"));
    EXPECT_TRUE(DataFolder::Exists("Quorvel.dat"));
}

TEST_F(DataFolderTest, CreateReadReplaceDelete) {
    EXPECT_FALSE(DataFolder::Exists("/QuorvelBackup.dat"));
    EXPECT_FALSE(DataFolder::Read("/QuorvelBackup.dat"));
    ASSERT_TRUE(DataFolder::WriteAtomic("/QuorvelBackup.dat", std::string("first")));
    ASSERT_TRUE(DataFolder::WriteAtomic("/QuorvelBackup.dat", std::string("second, longer")));
    EXPECT_EQ(ReadText("/QuorvelBackup.dat"), "second, longer");
    // Empty content is a valid file: it replaces the longer text instead of deleting the file.
    ASSERT_TRUE(DataFolder::WriteAtomic("/QuorvelBackup.dat", std::string()));
    EXPECT_EQ(ReadText("/QuorvelBackup.dat"), "");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"QuorvelBackup.dat"})) << "no temporary file is left";
    EXPECT_TRUE(DataFolder::Delete("/QuorvelBackup.dat"));
    EXPECT_FALSE(DataFolder::Exists("/QuorvelBackup.dat"));
    EXPECT_FALSE(DataFolder::Delete("/QuorvelBackup.dat"));
}

TEST_F(DataFolderTest, ProcessKilledMidWriteLeavesTheOldFile) {
    ASSERT_TRUE(DataFolder::WriteAtomic("/Quorvel.dat", std::string("old save")));
    // The limit and the fatal signal are confined to a child process, leaving the test process
    // able to inspect the folder afterwards.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The kernel kills the child with SIGXFSZ once the file passes the limit, part way through.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit small{kFileLimit, kFileLimit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // Expected not to return. If it did, the child would exit normally and the WIFSIGNALED
        // check in the parent would fail.
        DataFolder::WriteAtomic("/Quorvel.dat", kBig);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was meant to die in the middle of the write";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(ReadText("/Quorvel.dat"), "old save");
}

TEST_F(DataFolderTest, FailedWriteReportsFalseAndKeepsTheOldFile) {
    ASSERT_TRUE(DataFolder::WriteAtomic("/Quorvel.dat", std::string("old save")));
    struct sigaction ignore {
    }, previous{};
    // With the signal ignored, crossing the limit makes the write call fail with an error instead
    // of killing the process, so the error path runs.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. An unprivileged process cannot raise a hard limit again, so
    // the old one is kept to allow the restore.
    const rlimit small{kFileLimit, saved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is stored and checked only after the limit and signal handler are back, so test
    // output is not written under the small limit.
    const bool written = DataFolder::WriteAtomic("/Quorvel.dat", kBig);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadText("/Quorvel.dat"), "old save");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Quorvel.dat"})) << "the temporary file is removed";
}

TEST_F(DataFolderTest, FailedRenameReportsFalseAndCleansUp) {
    // A file cannot be renamed over a directory, so the write gets as far as its last step and
    // fails there. The file inside shows that the directory was left alone.
    std::filesystem::create_directory(dir / "ABTest.dat");
    std::ofstream(dir / "ABTest.dat/keep") << "x";
    EXPECT_FALSE(DataFolder::WriteAtomic("/ABTest.dat", std::string("cache")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "ABTest.dat/keep"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ABTest.dat"}));
    EXPECT_FALSE(DataFolder::Exists("/ABTest.dat")) << "a directory is not a data file";
    EXPECT_FALSE(DataFolder::Read("/ABTest.dat")) << "nor can it be read as one";
}

TEST_F(DataFolderTest, ReadsBinaryContentWhole) {
    std::vector<uint8_t> bytes(200000);
    // The multiplier is odd, so the pattern runs through all 256 byte values: i = 36 gives 255 and
    // i = 37 wraps to 6. The zero set at index 10 would cut the data short if it were treated as a
    // C string.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    bytes[10] = 0;
    ASSERT_TRUE(DataFolder::WriteAtomic("/Quorvel.dat", bytes));
    EXPECT_EQ(DataFolder::Read("/Quorvel.dat"), bytes);
}

TEST_F(DataFolderTest, SetPathCreatesTheFolder) {
    // None of the three levels exists yet, so the parents have to be created as well.
    const std::string nested = dir / "a/b/quorvel";
    DataFolder::SetPath(nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(DataFolder::WriteAtomic("/x", std::string("1")));
    EXPECT_EQ(DataFolder::path(), nested);
}

// A sparse file costs nothing on disk; reading it whole would cost its full size in memory.
TEST_F(DataFolderTest, AFileLargerThanTheLimitIsRefusedBeforeItIsRead) {
    // One byte over the limit and 64 GiB: the first pins the exact boundary, the second would be
    // ruinous if size were checked after reading.
    for (const off_t size : {off_t{DataFolder::kMaxReadBytes} + 1, off_t{64} << 30}) {
        const int fd = ::open((dir / "Quorvel.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        std::string why;
        EXPECT_FALSE(DataFolder::Read("/Quorvel.dat", &why)) << size;
        EXPECT_NE(why.find("larger than"), std::string::npos) << why;
    }
    // The limit is inclusive: a file of exactly kMaxReadBytes is still read in full.
    const std::vector<uint8_t> atTheLimit(DataFolder::kMaxReadBytes, 1);
    ASSERT_TRUE(DataFolder::WriteAtomic("/Quorvel.dat", atTheLimit));
    EXPECT_EQ(DataFolder::Read("/Quorvel.dat"), atTheLimit);
    EXPECT_FALSE(DataFolder::Read("/Quorvel.dat", nullptr, 1000)) << "the caller may set a lower limit";
}

TEST_F(DataFolderTest, SweepRemovesOnlyTheTemporaryFilesOfDeadWriters) {
    // The child exits at once and is waited for, which yields a process id that no longer belongs
    // to a running process.
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    // Temporary names carry the writer's process id after .tmp, then an underscore and a number.
    // The parent process serves as a live writer other than this one.
    const std::string deadTemp = "Quorvel.dat.tmp" + std::to_string(dead) + "_4";
    const std::string liveTemp = "ABTest.dat.tmp" + std::to_string(::getppid()) + "_0";
    const std::string ownTemp = "Quorvel.dat.tmp" + std::to_string(::getpid()) + "_9";
    for (const std::string& name :
         {deadTemp, liveTemp, ownTemp, std::string("notes.tmp"), std::string("Quorvel.dat.tmpx_1"),
          std::string("Quorvel.dat"), std::string("quorvel.log")})
        std::ofstream(dir / name) << "x";
    // Named like a dead writer's file, but a folder, so the sweep must pass over it.
    std::filesystem::create_directory(dir / ("QuorvelBackup.dat.tmp" + std::to_string(dead) + "_2"));
    EXPECT_EQ(DataFolder::SweepStaleTemporaryFiles(), 1);
    const std::vector<std::string> left = Entries();
    EXPECT_EQ(std::count(left.begin(), left.end(), deadTemp), 0);
    // Seven files and one folder were made and one file was swept, which leaves seven entries.
    EXPECT_EQ(left.size(), 7u) << "a live writer's file, our own, other names and folders stay";
}

TEST_F(DataFolderTest, CheckWritableNamesTheFolderThatCannotHoldTheFiles) {
    EXPECT_EQ(DataFolder::CheckWritable(), "");
    EXPECT_EQ(Entries(), std::vector<std::string>{}) << "the check leaves nothing behind";
    std::ofstream(dir / "plain-file") << "x";
    // The first path runs through a regular file and the second lies in /proc, where folders
    // cannot be created. SetPath accepts both; the problem shows up in CheckWritable.
    for (const std::string& folder : {dir / "plain-file/quorvel", std::string("/proc/quorvel-data")}) {
        DataFolder::SetPath(folder);
        const std::string why = DataFolder::CheckWritable();
        // rfind with position 0 is a starts-with test: the message must open with the folder's
        // path.
        EXPECT_EQ(why.rfind(folder + " cannot be", 0), 0u) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
    // Back in the writable folder, so the simulated state is the only reason left for a failure.
    // It is static and has to be switched off again.
    DataFolder::SetPath(dir.path());
    DataFolder::SimulateReadOnly(true);
    EXPECT_NE(DataFolder::CheckWritable(), "");
    EXPECT_FALSE(DataFolder::WriteAtomic("/x", std::string("1")));
    DataFolder::SimulateReadOnly(false);
    EXPECT_EQ(DataFolder::CheckWritable(), "");
}
