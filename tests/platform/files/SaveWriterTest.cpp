// Saves written on the background thread: only the newest snapshot of a file is written, and the
// data folder looks to every reader as if all posted writes had already landed.

#include "platform/files/SaveWriter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/files/DataFolder.h"
#include "support/TempDir.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class SaveWriterTest : public ::testing::Test {
protected:
    SaveWriterTest() { DataFolder::SetPath(dir.path()); }
    ~SaveWriterTest() override { SaveWriter::Wait(); }
    std::string ReadText(const std::string& name) {
        auto bytes = DataFolder::Read(name);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }
    TempDir dir;
};

}  // namespace

TEST_F(SaveWriterTest, TheNewestSnapshotIsWrittenAndOlderWaitingOnesAreDropped) {
    const long before = SaveWriter::writesFinished();
    for (int i = 0; i <= 200; ++i)
        SaveWriter::Post(DataFolder::PathOf("/a.dat"), Bytes("save " + std::to_string(i)));
    SaveWriter::Wait();
    EXPECT_EQ(ReadText("/a.dat"), "save 200");
    const long writes = SaveWriter::writesFinished() - before;
    EXPECT_GE(writes, 1);
    // Each write fsyncs twice: two hundred posts in a row cannot all have waited their turn.
    EXPECT_LT(writes, 200);
}

TEST_F(SaveWriterTest, ReadsChecksDeletesAndDirectWritesSeeAPendingWriteAsDone) {
    SaveWriter::Post(DataFolder::PathOf("/a.dat"), Bytes("posted"));
    EXPECT_EQ(ReadText("/a.dat"), "posted");

    SaveWriter::Post(DataFolder::PathOf("/b.dat"), Bytes("posted"));
    EXPECT_TRUE(DataFolder::Exists("/b.dat"));

    // A delete after a post must not be undone by the write landing late.
    SaveWriter::Post(DataFolder::PathOf("/c.dat"), Bytes("posted"));
    EXPECT_TRUE(DataFolder::Delete("/c.dat"));
    SaveWriter::Wait();
    EXPECT_FALSE(DataFolder::Exists("/c.dat"));

    // Nor a direct write after it.
    SaveWriter::Post(DataFolder::PathOf("/d.dat"), Bytes("posted"));
    ASSERT_TRUE(DataFolder::WriteAtomic("/d.dat", Bytes("direct")));
    SaveWriter::Wait();
    EXPECT_EQ(ReadText("/d.dat"), "direct");
}

TEST_F(SaveWriterTest, EveryWriteReportsWhetherItLanded) {
    std::atomic<int> landed{0}, failed{0};
    const auto count = [&](bool ok) { ++(ok ? landed : failed); };
    SaveWriter::Post(DataFolder::PathOf("/a.dat"), Bytes("a"), count);
    SaveWriter::Post(DataFolder::PathOf("/no-such-folder/b.dat"), Bytes("b"), count);
    SaveWriter::Wait();
    EXPECT_EQ(landed.load(), 1);
    EXPECT_EQ(failed.load(), 1);
    EXPECT_EQ(ReadText("/a.dat"), "a");
}

TEST_F(SaveWriterTest, APendingWriteStaysInTheFolderItWasPostedFor) {
    TempDir other;
    SaveWriter::Post(DataFolder::PathOf("/a.dat"), Bytes("first folder"));
    DataFolder::SetPath(other.path());
    SaveWriter::Wait();
    EXPECT_FALSE(DataFolder::Exists("/a.dat"));
    DataFolder::SetPath(dir.path());
    EXPECT_EQ(ReadText("/a.dat"), "first folder");
}

TEST_F(SaveWriterTest, AForkedChildWritesWithAWriterOfItsOwn) {
    // The parent's writer thread is running when the child is made, idle and waiting for work. (Forked in
    // the middle of a write, the child could find the sanitizer's allocator locked by a thread it lacks.)
    SaveWriter::Post(DataFolder::PathOf("/parent.dat"), Bytes("parent"));
    SaveWriter::Wait();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SaveWriter::Post(DataFolder::PathOf("/child.dat"), Bytes("child"));
        SaveWriter::Wait();
        ::_exit(DataFolder::Exists("/child.dat") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadText("/child.dat"), "child");
    EXPECT_EQ(ReadText("/parent.dat"), "parent");
}
