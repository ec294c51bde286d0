#pragma once
// A test with a fresh Engine (world, routines, tweens, clock) and helpers to run frames at 1/60 s.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/time/DateTime.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/Time.h"
#include "platform/time/TimeSpan.h"

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(std::make_unique<Engine>()) {}
    World& world() { return engine->world(); }
    void Frames(int n, float dt = 1.0f / 60.0f) { engine->RunFrames(n, dt); }
    void Seconds(double s, float dt = 1.0f / 60.0f) { engine->RunFor(s, dt); }

    // The game starts again on the same device. The old engine goes before the new one starts the
    // platform afresh; what belongs to the device and not to the run comes back: a clock the test holds
    // still reads on from where it stood (a restart does not change the device's date), and DeviceStarts
    // sets up the rest of the fixture's device.
    void Restart() {
        const bool held = DeviceClock::frozen();
        const DateTime utc = DeviceClock::UtcNow();
        const TimeSpan zone = DeviceClock::LocalOffset(utc);
        engine.reset();
        engine = std::make_unique<Engine>();
        if (held) {
            DeviceClock::Freeze();
            DeviceClock::SetLocalOffset(zone);
            DeviceClock::Set(utc);
        }
        DeviceStarts();
    }
    // What the fixture's device is set to (its language, say) at every start after the first.
    virtual void DeviceStarts() {}

    std::unique_ptr<Engine> engine;
};
