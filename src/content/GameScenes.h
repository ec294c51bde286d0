#pragma once
// Registers the game's scenes: 0 "Loading" and 1 "Game_Invert".

#include <string>

class SceneManager;

namespace content {
void RegisterGameScenes(SceneManager& scenes);
// Empty when the shipped data the scenes are built from (catalogue, themes, authored configuration,
// texts) reads well; otherwise the one-line reason it does not.
std::string CheckShippedContent();
}  // namespace content
