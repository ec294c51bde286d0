#pragma once
// Makes, checks and counts the daily tasks.

#include "platform/core/Component.h"

class DailyTasks : public Component {
public:
    bool WantsUpdate() const override { return false; }
};
