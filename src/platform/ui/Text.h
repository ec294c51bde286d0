#pragma once
// A UI text element.

#include <string>

#include "platform/core/Component.h"

class Text : public Component {
public:
    std::string text;

    bool WantsUpdate() const override { return false; }
};
