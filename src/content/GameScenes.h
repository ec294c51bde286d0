#pragma once
// Registers the game's scenes: 0 "Loading" and 1 "Game_Invert".

class SceneManager;

namespace content {
void RegisterGameScenes(SceneManager& scenes);
}
