#pragma once
// Brings the game to one of its screens through the game's own operations, for the contact sheet of
// scripts/screens and anyone who wants to look at one screen: quorvel --screen NAME --screenshot F --at S.
// The player state it starts from is made up for the picture (a player at level 6 with some money) and is
// saved only into the data folder the run was given.

#include <string>
#include <vector>

class ScreenStager {
public:
    // One of Names(); Validate first.
    // Without the banner, the stager dislikes it as soon as it shows.
    explicit ScreenStager(std::string screen, bool banner = true);

    static const std::vector<std::string>& Names();
    static bool Valid(const std::string& screen);

    // Once a frame, before the frame's input is read.
    void Tick();
    // The screen stands still enough to be photographed (or the staging gave up waiting for it).
    bool ready() const { return ready_; }

private:
    void StagePlayer();
    void StageScene(double t);
    // The screen's last step happened now; it is ready once its motion has settled.
    void Settle(double t);
    bool Once(const char* step);

    std::string screen_;
    bool banner_ = true;
    bool playerStaged_ = false;
    double sceneAt_ = -1;
    double nextFill_ = 0;
    double settledAt_ = -1;  // when the screen's last step was taken
    double endedAt_ = -1;    // when the staged level was ended
    double adShownAt_ = -1;  // in real seconds: the game's clock stands still behind an ad
    bool ready_ = false;
    std::vector<std::string> done_;
};
