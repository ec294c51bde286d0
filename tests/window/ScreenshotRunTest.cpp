// The game binary in window mode: --screenshot writes the frame at --at seconds and quits.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

int RunGame(const std::string& args) {
    const char* binary = std::getenv("QUORVEL_BINARY");
    if (!binary) return -1;
    // Under the sanitizers the GL driver's own leftovers would fail the child's leak check; the
    // renderer's memory is leak-checked by the in-process window tests.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer = asan ? "ASAN_OPTIONS='" + std::string(asan) + ":detect_leaks=0' " : "";
    const std::string command =
        sanitizer + "SDL_VIDEODRIVER=offscreen MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330 " +
        std::string(binary) + " " + args + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height from a PNG's header.
bool PngSize(const std::string& path, unsigned& width, unsigned& height) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char h[24];
    const bool ok = std::fread(h, 1, sizeof h, f) == sizeof h && h[1] == 'P' && h[2] == 'N' && h[3] == 'G';
    std::fclose(f);
    if (!ok) return false;
    width = static_cast<unsigned>(h[16] << 24 | h[17] << 16 | h[18] << 8 | h[19]);
    height = static_cast<unsigned>(h[20] << 24 | h[21] << 16 | h[22] << 8 | h[23]);
    return true;
}

TEST(ScreenshotRun, WritesThePngAtTheGivenSizeAndQuits) {
    ASSERT_NE(std::getenv("QUORVEL_BINARY"), nullptr);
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
    ASSERT_NE(std::getenv("QUORVEL_BINARY"), nullptr);
    TempDir dir;
    const std::string base = "--data-dir " + dir.path() + " ";
    EXPECT_EQ(RunGame(base + "--window 0x10 --seconds 0"), 2);
    EXPECT_EQ(RunGame(base + "--window wide --seconds 0"), 2);
    EXPECT_EQ(RunGame(base + "--screenshot " + (dir / "a.png")), 2);  // no --at
    EXPECT_EQ(RunGame(base + "--at 3"), 2);                           // no --screenshot
    EXPECT_EQ(RunGame(base + "--headless --screenshot " + (dir / "a.png") + " --at 1"), 2);
    EXPECT_EQ(RunGame(base + "--screenshot " + (dir / "a.png") + " --at -1"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
}

}  // namespace
