#pragma once
// One completed box of the current level, as the completion grid shows it.

#include "level/Models.h"

struct ObjectContainer {
    ObjectContainer(Models _model, int _count) : model(_model), count(_count) {}
    Models model;
    int count;
};
