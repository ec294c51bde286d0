#pragma once
// Runs the levels: composition, spawning, boxes, completion and clean-up.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/routine/Routine.h"

class GiftProgress;
class ObjScript;

class LevelController : public Component {
public:
    static inline Ref<LevelController> _Instance;

    // Gift objects in a fixed order: save files store positions in this list.
    std::vector<Template> specialTemplates;
    // Key-chest objects in a fixed order: keyObjOwn stores positions in this list.
    std::vector<Template> keyTemplates;

    std::vector<Ref<ObjScript>> allObjects;
    Ref<GiftProgress> gift;
    Ref<GameObject> timerGO;
    int findOneMoney = 350;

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
    void StartFindOne();

    void ClearAll();
    void ClearCompleteBoxes();
    void CompleteAllBoxes();
    void GoToMenu(bool ShowStartPanel);

private:
    Routine InstantiateObjects();
    void BeginSpawning();
};
