#pragma once
// A test with a fresh Engine (world, routines, tweens, clock) and helpers to run frames at 1/60 s.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/time/Time.h"

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(std::make_unique<Engine>()) {}
    World& world() { return engine->world(); }
    void Frames(int n, float dt = 1.0f / 60.0f) { engine->RunFrames(n, dt); }
    void Seconds(double s, float dt = 1.0f / 60.0f) { engine->RunFor(s, dt); }

    std::unique_ptr<Engine> engine;
};
