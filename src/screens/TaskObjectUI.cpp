/*
 * Turns one task record into a row of the daily panel, choosing icon and text key by the task's
 * mode and then filling in the progress. Widgets that are not assigned are skipped.
 */
#include "screens/TaskObjectUI.h"

#include <string>

#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void TaskObjectUI::SetTask(const TaskObject& _taskObj) {
    GameObject* icon = taskImage ? taskImage->gameObject : nullptr;
    // The icon is switched on first because a row that last showed a main-level task has it
    // hidden.
    if (icon) icon->SetActive(true);
    std::string key;
    switch (_taskObj.mode) {
        case TaskMode::mainLevel:
            if (icon) icon->SetActive(false);
            key = "completeLvl";
            break;
        case TaskMode::bonusLevel:
            if (taskImage) taskImage->sprite = bonus;
            key = "completeBonus";
            break;
        case TaskMode::juiceLevel:
            if (taskImage) taskImage->sprite = juice;
            key = "completeJuice";
            break;
        case TaskMode::objectCollect:
            if (taskImage) {
                const LevelController* level = LevelController::_Instance.get();
                // Without a level controller there is no source for the object's picture, so the
                // sprite is cleared.
                taskImage->sprite = level ? level->GetObjectSprite(_taskObj.objModel) : nullptr;
            }
            key = "collect";
            break;
    }
    // A mode outside the cases above leaves the key empty and gives a blank description instead of
    // a lookup.
    if (description) description->text = key.empty() ? std::string() : Localization::Get(key);
    if (tick) tick->SetActive(_taskObj.isDone);
    if (count) count->text = std::to_string(_taskObj.currentCount) + "/" + std::to_string(_taskObj.maxCount);
}
