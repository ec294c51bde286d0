#pragma once
// Devices at API level 25 or lower cannot afford the blurred background: on them the Image of this
// object loses its custom material when the component starts and draws with the UI's default one.

#include "platform/core/Component.h"

class CheckBlurBG : public Component {
public:
    void Start() override;

    // The device's Android API level.
    int GetSDKInt();
};
