#pragma once
// The daily panel: the rows of the current set, and either the two collect buttons (the set is done and
// not yet collected) or the countdown to the next set (collected).

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

class GameObject;
class RectTransform;
class TaskObjectUI;
class Text;

class DailyPanel : public Component {
public:
    Ref<GameObject> holder;
    Ref<GameObject> timerHolder;
    Ref<Text> timerTxt;
    // One row; carries a TaskObjectUI.
    Template taskTemplate;
    std::vector<Ref<TaskObjectUI>> tasks;
    Ref<GameObject> buttons;
    // The card, whose children hang from its top edge: as tall as fullHeight while the collect buttons
    // show, otherwise shortHeight, ending under the rows. Its top edge stays where it was built.
    Ref<RectTransform> card;
    float fullHeight = 0;
    float shortHeight = 0;

    void OnEnable() override;
    void Update() override;

    void Set();
    void Collect(bool _multi);
    void CollectAd();

    // "HH:MM:SS" with the hours in total (days × 24 + hours), each part at least two digits.
    static void FormatCountdown(int64_t wholeSeconds, char (&out)[32]);

private:
    // The whole second last written into timerTxt, so a frame that changes nothing formats nothing.
    int64_t shownSeconds = INT64_MIN;
};
