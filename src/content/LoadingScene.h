#pragma once

class World;

namespace content {
// The first scene: the player state and the loading screen.
void BuildLoadingScene(World& world);
// Starts lettering the logo the loading screen will show (in the system language) on the background
// thread: called before the window opens, so that the window's first frame finds it made.
void LetterLoadingLogoAhead();
}  // namespace content
