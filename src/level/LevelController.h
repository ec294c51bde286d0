#pragma once
// Runs the levels: composition, spawning, boxes, completion and clean-up.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/routine/Routine.h"

class LevelController : public Component {
public:
    static inline Ref<LevelController> _Instance;

    // Gift objects in a fixed order: save files store positions in this list.
    std::vector<Template> specialTemplates;

    bool findOne = false;
    bool bonusLevel = false;
    bool juiceLevel = false;
    bool bonusComplete = false;
    int isFindSet = 0;
    bool isGameStarted = false;
    bool inMenu = true;

    void Awake() override;
    void Start() override;

    void StartTheGame();
    void StartBonusTime();
    void StartJuice();

    void ClearAll();
    void ClearCompleteBoxes();
    void GoToMenu(bool ShowStartPanel);

private:
    Routine InstantiateObjects();
    void BeginSpawning();
};
