// The game binary in window mode: --screenshot writes the frame at --at seconds and quits.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {

// Runs the game binary from a command line and judges it by its exit status and the picture it
// leaves on disk. A good run must end with 0 and a PNG whose header gives the window size asked
// for. Bad sets of options must end with 2 and write no picture.
int RunGame(const std::string& args) {
    return QuorvelRun::InWindow(args + " >/dev/null").status;
}

// Width and height from a PNG's header.
bool PngSize(const std::string& path, unsigned& width, unsigned& height) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char h[24];
    // A file shorter than 24 bytes fails on the first test, so unread bytes of h are never
    // compared.
    const bool ok = std::fread(h, 1, sizeof h, f) == sizeof h && h[1] == 'P' && h[2] == 'N' && h[3] == 'G';
    std::fclose(f);
    if (!ok) return false;
    // PNG stores numbers high byte first: 270 is 0, 0, 1, 14, and 1 << 8 | 14 gives 270 back.
    width = static_cast<unsigned>(h[16] << 24 | h[17] << 16 | h[18] << 8 | h[19]);
    height = static_cast<unsigned>(h[20] << 24 | h[21] << 16 | h[22] << 8 | h[23]);
    return true;
}

TEST(ScreenshotRun, WritesThePngAtTheGivenSizeAndQuits) {
    ASSERT_FALSE(QuorvelRun::Binary().empty());
    TempDir dir;
    const std::string shot = dir / "frame.png";
    ASSERT_EQ(RunGame("--data-dir " + dir.path() + " --window 270x480 --screenshot " + shot + " --at 0.5"),
              0);
    unsigned w = 0, h = 0;
    ASSERT_TRUE(PngSize(shot, w, h));
    EXPECT_EQ(w, 270u);
    EXPECT_EQ(h, 480u);
}

TEST(ScreenshotRun, RefusesBadWindowOptions) {
    ASSERT_FALSE(QuorvelRun::Binary().empty());
    TempDir dir;
    const std::string base = "--data-dir " + dir.path() + " ";
    EXPECT_EQ(RunGame(base + "--window 0x10 --seconds 0"), 2);
    EXPECT_EQ(RunGame(base + "--window wide --seconds 0"), 2);
    EXPECT_EQ(RunGame(base + "--screenshot " + (dir / "a.png")), 2);  // no --at
    EXPECT_EQ(RunGame(base + "--at 3"), 2);                           // no --screenshot
    EXPECT_EQ(RunGame(base + "--headless --screenshot " + (dir / "a.png") + " --at 1"), 2);
    EXPECT_EQ(RunGame(base + "--screenshot " + (dir / "a.png") + " --at -1"), 2);
    // Checked once for the three refused runs above that name this picture.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
}

}  // namespace
