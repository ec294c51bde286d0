#include "platform/loop/Context.h"

#include <utility>
#include <vector>

#include "platform/android/BuildVersion.h"
#include "platform/android/Vibrator.h"
#include "platform/audio/AudioListener.h"
#include "platform/files/DataFolder.h"
#include "platform/files/SaveWriter.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/random/Random.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/Time.h"

namespace {
std::vector<std::pair<const void*, std::function<void()>>>& Registered() {
    static std::vector<std::pair<const void*, std::function<void()>>> registered;
    return registered;
}
}  // namespace

void Context::Reset() {
    // A save still on its way was made by the run before; it lands before anything starts afresh.
    SaveWriter::Wait();
    Time::Reset();
    Input::Reset();
    Input::SetScreenSize(Input::kDefaultScreenWidth, Input::kDefaultScreenHeight);
    Random::InitState(Random::kDefaultSeed);
    Localization::Reset();
    DeviceClock::Reset();
    Debug::Reset();
    BuildVersion::SDK_INT = BuildVersion::kCurrent;
    Vibrator::Default().ClearRecords();
    Vibrator::Default().SetOutput(nullptr);
    DataFolder::SimulateReadOnly(false);
    // Setting the volume reaches the sound device, which a run that never changed it need not open.
    if (AudioListener::volume() != 1.0f) AudioListener::SetVolume(1.0f);
    for (const auto& [key, reset] : Registered()) reset();
}

void Context::Register(const void* key, std::function<void()> reset) {
    for (const auto& entry : Registered())
        if (entry.first == key) return;
    Registered().emplace_back(key, std::move(reset));
}
