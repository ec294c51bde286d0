#pragma once
// The daily panel's content: a card with the title, the rows of the set, the countdown, the two collect
// buttons and a close control, built into the window manager's dailyPanel.

class DailyPanel;
class Button;
class LevelController;
class Template;
class WindowManager;
class World;

namespace content {

struct DailyPanelParts {
    DailyPanel* script = nullptr;
    Button* collect = nullptr;
    Button* collectAd = nullptr;
    Button* close = nullptr;
};
// `level` gives the bonus and juice icons (pictures of the objects of those levels); may be null.
DailyPanelParts BuildDailyPanel(World& world, WindowManager& windows, const LevelController* level);

// One row: icon, text, progress and tick.
Template TaskRowTemplate(const LevelController* level);

}  // namespace content
