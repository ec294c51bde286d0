#pragma once
// One row of the daily panel: the task's icon, text, progress and done mark.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"
#include "state/TaskObject.h"

class GameObject;
class Image;
class Text;

class TaskObjectUI : public Component {
public:
    Ref<GameObject> tick;
    Ref<Image> taskImage;
    Ref<Text> description;
    Ref<Text> count;
    SpriteHandle juice;
    SpriteHandle bonus;

    void SetTask(const TaskObject& _taskObj);
    bool WantsUpdate() const override { return false; }
};
