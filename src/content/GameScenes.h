#pragma once
// The game as a project: its scenes, 0 "Loading" and 1 "Game_Invert", and the time scale it plays at.

#include <string>

class SceneManager;

namespace content {
// Play runs at twice real time from the first frame; ads stop it and set it back.
inline constexpr float kPlayTimeScale = 2.0f;

// Registers the scenes and sets the project's time scale, before the first scene loads.
void RegisterGameScenes(SceneManager& scenes);
// Empty when the shipped data the scenes are built from (catalogue, themes, authored configuration,
// texts) reads well; otherwise the one-line reason it does not. A catalogue that reads well has its
// kinds' collider fits started (ColliderFits::Prefetch).
std::string CheckShippedContent();
}  // namespace content
