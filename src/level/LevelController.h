#pragma once
// The level: what it holds (kinds, counts, templates), pouring it out, bringing in the boxes in batches,
// and ending batches and the level with the payout show.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "level/Models.h"
#include "level/ObjectContainer.h"
#include "level/TemplateLists.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

class BoxScript;
class CompleteBox;
class GameObject;
class GiftProgress;
class Grid3D;
class HandScript;
class ObjScript;
class Transform;
struct Sprite;

// The authored template lists (objTemplates, specialTemplates, ...) come from TemplateLists.
class LevelController : public Component, public TemplateLists<Template> {
public:
    static inline Ref<LevelController> _Instance;

    Template keyTemplate;
    std::vector<Template> selectedTemplates;

    std::vector<Ref<ObjScript>> allObjects;
    std::vector<Ref<ObjScript>> addedObjects;
    // Kind → counted objects spawned and not yet promised to a box, in the order the kinds first spawned.
    std::vector<std::pair<Models, int>> objCounts;

    Ref<Transform> objHolder;
    Ref<GameObject> pipe;
    Ref<Transform> spawnPoint;
    std::vector<Ref<BoxScript>> boxes;
    Template boxTemplate;
    Template bonusBoxTemplate;
    Template fruitBoxTemplate;
    Ref<Transform> boxHolder;
    float boxesSize = 2.7f;
    float boxesSpace = 0.2f;
    bool isGameStarted = false;
    bool inMenu = true;
    Ref<GiftProgress> gift;
    Ref<HandScript> hand;
    bool findOne = false;
    int isFindSet = 0;
    bool bonusLevel = false;
    bool bonusComplete = false;
    bool juiceLevel = false;
    int findOneMoney = 350;
    bool firstStart = false;
    Ref<GameObject> timerGO;
    std::vector<ObjectContainer> containers;
    std::vector<Ref<::CompleteBox>> completeBoxes;
    Ref<Grid3D> gridParent;
    Template completeBoxTemplate;
    // Raised as each level ends complete, before its payout show: for tools that follow the play (the
    // bot's report lines) without reading the log.
    Event<> levelCompleted;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Composition.
    void PrepareObjects();
    void MainLevelObjects();
    void BonusLevelObjects();
    void FruitLevelObjects();
    void FindOneLevelObjects();
    std::shared_ptr<Sprite> GetObjectSprite(Models _model) const;
    const Template* GetObjectTemplate(Models _model) const;
    bool IsTheMainGame() const { return !findOne && !bonusLevel && !juiceLevel; }

    // Level starts.
    void StartTheGame();
    void StartBonusTime();
    void StartJuice();
    void StartFindOne();

    // Pouring and boxes.
    void PipeInOut(bool _in);
    GameObject* InstantiateTemplate(const Template& _template, bool main);
    void AddNewObject(const Template& _go);
    void CreateBoxes(float _delay);
    void ResumeTime();

    // Batches and the level's end.
    void CheckBoxes();
    void CompleteBox(BoxScript* _box);
    void CompleteRandomBox();
    void CompleteAllBoxes();
    void AddToCompleteContainer(Models _model, int _count);
    void LevelComplete();
    void ShowGiftBaloon();
    void ClearAll();
    void ClearCompleteBoxes();
    void GoToMenu(bool ShowStartPanel);

    // How many objects the level pours, and of how many kinds.
    int objectsInLevel() const { return lvlObjCount; }
    int kindsInLevel() const { return maxCount; }
    int objCountOf(Models _model) const;

private:
    Routine InstantiateObjects();
    Routine NewObjEnum(Template _go);
    Routine CreateEnum(float _delay);
    Routine LevelCompleteEnum();
    // Moves up to `need` loose objects of the box's kind into it; returns how many it moved.
    int PullIntoBox(BoxScript& box, int need);
    void AddObjCount(Models kind);
    bool IsSelected(const Template& t) const;
    template <class OwnedList>
    void AddOwned(const OwnedList& entries, const std::vector<Template>& templates, int& attempts);

    int lvlObjCount = 30;
    int maxCount = 1;
    int bonusObjCount = 60;
    float saveTimer = 0;
    int maxInterTmp = 0;
};
