#pragma once
// The start panel, the progress bar, the gift gauge, the level timer, the level-complete panel, the key
// chest and the gift stand's controls, each built under a given parent and returned with its wired
// components. BuildPanels puts them all into a scene's window manager and level controller.

class Animator;
class Button;
class ChestPanel;
class CompletePanel;
class GameObject;
class GiftProgress;
class LevelController;
class LevelProgressBar;
class StandScript;
class StartPanelScript;
class Template;
class TimerScript;
class Transform;
class WindowManager;
class World;

namespace content {

struct StartPanelParts {
    GameObject* panel = nullptr;
    StartPanelScript* script = nullptr;
    Button* play = nullptr;
    Button* findOne = nullptr;
    Button* gift = nullptr;
};
// Shown: it is the first screen from level 2 on.
StartPanelParts BuildStartPanel(World& world, Transform* parent);

struct ProgressBarParts {
    // The window manager's progressBar; its first child carries the bar.
    GameObject* holder = nullptr;
    LevelProgressBar* bar = nullptr;
};
ProgressBarParts BuildProgressBar(World& world, Transform* parent);

// Hidden until a level shows it.
GiftProgress* BuildGiftGauge(World& world, Transform* parent);

// Hidden; the timed level starts show it.
TimerScript* BuildTimer(World& world, Transform* parent);

struct CompletePanelParts {
    GameObject* panel = nullptr;
    CompletePanel* script = nullptr;
    Button* collect = nullptr;
    Button* triple = nullptr;
};
CompletePanelParts BuildCompletePanel(World& world, Transform* parent);

struct ChestPanelParts {
    GameObject* panel = nullptr;
    ChestPanel* script = nullptr;
    Button* rvKey = nullptr;
    Button* noThanks = nullptr;
    Button* done = nullptr;
};
ChestPanelParts BuildChestPanel(World& world, Transform* parent);
// One chest tile: a closed chest (its button object is "Chest") over the coin and object prizes.
Template ChestTileTemplate();

struct StandControlsParts {
    GameObject* canvas = nullptr;
    Button* claim = nullptr;
    Button* continueButton = nullptr;
};
// A canvas of its own in front of the stand camera, so it is seen exactly while the stand is.
StandControlsParts BuildStandControls(World& world, GameObject* standCamera, StandScript* stand);
// The claim show: "Collect" fires the stand's effects and ends the stand.
void AddStandAnimation(Animator& animator, StandScript* stand);

struct PanelsParts {
    StartPanelParts start;
    ProgressBarParts progress;
    GiftProgress* gift = nullptr;
    TimerScript* timer = nullptr;
    CompletePanelParts complete;
    ChestPanelParts chest;
};
// Builds every panel under the window manager's object and fills its fields (and the level
// controller's gift and timerGO).
PanelsParts BuildPanels(World& world, WindowManager& windows, LevelController* level);

}  // namespace content
