/*
 * Checks what reaches the log: control characters and invalid UTF-8 are shown as escapes, a run of
 * equal lines is folded into one line and a count, and a full file moves to a single older file.
 * Debug keeps its settings in static state, so the file fixture points the log at a temporary file
 * and closes it at the end. A LogCapture sees repeated lines one by one while the file holds them
 * folded, so a test reads whichever side it is about.
 */
#include "platform/log/Debug.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {
// getline drops the line break, so the expected texts are written without one.
std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A log file in a fresh folder, closed again (and the limit restored) at the end.
class LogFileTest : public ::testing::Test {
protected:
    LogFileTest() {
        Debug::SetEchoToStderr(false);
        Debug::SetLogFile(path);
    }
    // The file is closed before its folder goes.
    ~LogFileTest() override { Debug::SetLogFile(""); }
    TempDir dir;
    const std::string path = dir / "quorvel.log";
};

// The name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores. The texts are std::string because one of them contains a NUL.
struct EscapeCase {
    const char* name;
    std::string raw;
    std::string shown;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes,
// which hold terminal controls.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}
class LogEscape : public ::testing::TestWithParam<EscapeCase> {};

// Checks Escape by itself and then the same value through Log, so both must agree.
TEST_P(LogEscape, ShowsTheValueWithoutItsControls) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(Debug::Escape(c.raw), c.shown);
    LogCapture log;
    Debug::SetEchoToStderr(false);
    Debug::Log("Case : " + c.raw);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Case : " + c.shown});
}

// Valid multi-byte text passes unchanged, while invalid sequences are escaped byte by byte. Bytes
// c2 9b are valid UTF-8 but encode a control character, so they are escaped too. Backslashes stay
// single, so a typed "\n" and an escaped line break look alike. Some literals are split because
// "\x9b31" would be read as one long hex escape, and the NUL case passes its length of 8 because a
// plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogEscape,
    ::testing::Values(
        EscapeCase{"Plain", "caseB", "caseB"},
        EscapeCase{"ForgedLine", "A\n[error] the save file is gone", "A\\n[error] the save file is gone"},
        EscapeCase{"TerminalTitle", "\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
        EscapeCase{"Colour", "\x1b[31mred", "\\x1b[31mred"},
        EscapeCase{"Nul", std::string("cut\0here", 8), "cut\\x00here"},
        EscapeCase{"TabAndReturn", "a\tb\rc", "a\\tb\\rc"}, EscapeCase{"Delete", "x\x7fy", "x\\x7fy"},
        EscapeCase{"EncodedC1Introducer",
                   "\xc2\x9b"
                   "31m",
                   "\\xc2\\x9b31m"},
        EscapeCase{"RawC1Byte",
                   "\x9b"
                   "31m",
                   "\\x9b31m"},
        EscapeCase{"InvalidByte", "\xff", "\\xff"}, EscapeCase{"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
        EscapeCase{"CutSequence", "ok\xe4\xb8", "ok\\xe4\\xb8"},
        EscapeCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        EscapeCase{"ChineseAndYen", "\xe4\xb8\xad\xe6\x96\x87 \xef\xbf\xa5",
                   "\xe4\xb8\xad\xe6\x96\x87 \xef\xbf\xa5"},
        EscapeCase{"FourByteEmoji", "\xf0\x9f\x8e\x81", "\xf0\x9f\x8e\x81"},
        EscapeCase{"Backslashes", "C:\\path\\n", "C:\\path\\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogFileTest, AValueFromOutsideStaysOnItsOwnLine) {
    // The length of 28 counts the NUL: 23 bytes before it, the NUL itself and 4 after it.
    Debug::Log(std::string("Case : A\n[error] forged\0tail", 28));
    Debug::Log("next");
    const auto lines = FileLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Case : A\\n[error] forged\\x00tail");
    EXPECT_EQ(lines[1], "next");
}

TEST_F(LogFileTest, ARunOfTheSameLineIsWrittenOnceWithItsCount) {
    LogCapture log;
    // The first of the five is written and the other four become the count. The count follows once
    // a different line arrives or the file is closed.
    for (int i = 0; i < 5; ++i) Debug::LogWarning("x is not in Dictionary");
    Debug::Log("other");
    Debug::Log("other");
    Debug::Log("last");
    EXPECT_EQ(log.Count("x is not in Dictionary"), 5) << "captures see every line";
    Debug::SetLogFile("");  // closing writes what is pending
    EXPECT_EQ(FileLines(path), (std::vector<std::string>{"[warning] x is not in Dictionary",
                                                         "(the line above came 4 more times)", "other",
                                                         "(the line above came 1 more time)", "last"}));
}

TEST_F(LogFileTest, AFullFileBecomesTheOlderFileAndTheLogStaysWithinTwoFiles) {
    // The limit is set after the file was opened and has to apply to it all the same.
    Debug::SetLogFileLimit(1000);
    // The number keeps neighbouring lines different, so none are folded. Together they take 4,190
    // bytes, more than four times the limit.
    for (int i = 0; i < 100; ++i)
        Debug::Log("distinct line number " + std::to_string(i) + " padded to fifty b");
    EXPECT_LE(std::filesystem::file_size(path), 1000u);
    EXPECT_LE(std::filesystem::file_size(path + ".1"), 1000u);
    EXPECT_EQ(FileLines(path).back(), "distinct line number 99 padded to fifty b");
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        files.push_back(e.path().filename());
    EXPECT_EQ(files.size(), 2u);
}

// A start appends to what earlier starts wrote, and counts it against the cap.
TEST_F(LogFileTest, AReopenedFileKeepsItsSizeAgainstTheCap) {
    Debug::SetLogFileLimit(100);
    Debug::Log(std::string(80, 'a'));
    // Opening the same path again stands for a new start. The file already holds 81 bytes with the
    // line break, and 31 more would make 112, so the old line moves to the older file. Counted
    // from zero, both lines would have stayed in one file.
    Debug::SetLogFile(path);
    Debug::Log(std::string(30, 'b'));
    EXPECT_EQ(FileLines(path), std::vector<std::string>{std::string(30, 'b')});
    EXPECT_EQ(FileLines(path + ".1"), std::vector<std::string>{std::string(80, 'a')});
}

// A configuration document of 0.98 MB with 90,000 unknown defaults, applied at every start.
TEST_F(LogFileTest, NinetyThousandWarningsAStartKeepTheLogWithinItsCap) {
    for (int start = 0; start < 3; ++start) {
        Debug::SetLogFile(path);
        for (int i = 0; i < 90'000; ++i)
            Debug::LogWarning("key" + std::to_string(i) +
                              " is not in Dictionary. If you don't need it, let it go...");
    }
    // The test sets no limit itself, so this bound needs the default one to be in force. file_size
    // throws on a missing file, so an older file must exist too.
    EXPECT_LE(std::filesystem::file_size(path) + std::filesystem::file_size(path + ".1"),
              2 * Debug::kDefaultLogFileLimit);
}
}  // namespace
