#pragma once
// A box whose lid swings open on a hinge and stays visible, and which shows no sign.

#include "level/BoxScript.h"

class JeweleryBoxScript : public BoxScript {
public:
    void Start() override;
    void LidIn() override;
    void LidOut() override;
};
