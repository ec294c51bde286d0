/*
 * Turns vibration requests into records and hands each one to an optional output callback. Both
 * request calls check their input, pick the record's kind by whether there is amplitude control,
 * and end in Record, which stamps the time, updates the bounded history under the mutex and then
 * calls the output. OnOffMilliseconds stands apart from that state: it flattens one record into
 * alternating on and off durations.
 */
#include "platform/android/Vibrator.h"

#include <algorithm>
#include <string>

#include "platform/android/BuildVersion.h"
#include "platform/log/Debug.h"
#include "platform/time/Time.h"

namespace {
// API level 26 brought VibrationEffect and amplitude control.
constexpr int kAmplitudeApiLevel = 26;

int ValidAmplitude(int amplitude) {
    if (amplitude == Vibrator::kDefaultAmplitude) return amplitude;
    if (amplitude < 1 || amplitude > 255) {
        Debug::LogWarning("Vibrator: amplitude " + std::to_string(amplitude) + " outside 1..255, clamped");
        return std::clamp(amplitude, 1, 255);
    }
    return amplitude;
}
}  // namespace

Vibrator& Vibrator::Default() {
    static Vibrator vibrator;
    return vibrator;
}

bool Vibrator::hasAmplitudeControl() const {
    return BuildVersion::SDK_INT >= kAmplitudeApiLevel;
}

void Vibrator::Vibrate(std::int64_t milliseconds, int amplitude) {
    if (milliseconds <= 0) return;
    VibrationRecord r;
    r.timings = {milliseconds};
    if (hasAmplitudeControl()) {
        r.kind = VibrationRecord::Kind::OneShot;
        r.amplitudes = {ValidAmplitude(amplitude)};
    } else {
        r.kind = VibrationRecord::Kind::Plain;
    }
    Record(std::move(r));
}

void Vibrator::VibrateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                               int repeat) {
    if (timings.empty() || timings.size() != amplitudes.size()) {
        Debug::LogError("Vibrator: waveform needs one amplitude per timing");
        return;
    }
    // The size is cast to int so that -1 compares as a signed number; against an unsigned size it
    // would turn huge and be refused.
    if (repeat < -1 || repeat >= static_cast<int>(timings.size())) {
        Debug::LogError("Vibrator: waveform repeat index " + std::to_string(repeat) + " out of range");
        return;
    }
    if (std::any_of(timings.begin(), timings.end(), [](std::int64_t t) { return t < 0; })) {
        Debug::LogError("Vibrator: waveform timings must not be negative");
        return;
    }
    VibrationRecord r;
    r.timings = timings;
    r.repeat = repeat;
    if (hasAmplitudeControl()) {
        r.kind = VibrationRecord::Kind::Waveform;
        // Zero is a pause inside a waveform, so it skips ValidAmplitude, which would raise it to
        // 1.
        for (int a : amplitudes) r.amplitudes.push_back(a == 0 ? 0 : ValidAmplitude(a));
    } else {
        r.kind = VibrationRecord::Kind::PlainPattern;
    }
    Record(std::move(r));
}

void Vibrator::Cancel() {
    std::lock_guard lock(mutex_);
    ++cancels_;
}

void Vibrator::Record(VibrationRecord record) {
    record.at = Time::unscaledTimeAsDouble;
    std::function<void(const VibrationRecord&)> output;
    {
        std::lock_guard lock(mutex_);
        records_.push_back(record);
        if (records_.size() > kMaxRecords) records_.pop_front();
        ++recorded_;
        // Copied under the lock but called after it is released: the mutex is not recursive, so an
        // output that reads the records back would otherwise deadlock.
        output = output_;
    }
    if (output) output(record);
}

std::vector<VibrationRecord> Vibrator::records() const {
    std::lock_guard lock(mutex_);
    return {records_.begin(), records_.end()};
}

int64_t Vibrator::recordCount() const {
    std::lock_guard lock(mutex_);
    return recorded_;
}

int Vibrator::cancelCount() const {
    std::lock_guard lock(mutex_);
    return cancels_;
}

void Vibrator::ClearRecords() {
    std::lock_guard lock(mutex_);
    records_.clear();
    recorded_ = 0;
    cancels_ = 0;
}

void Vibrator::SetOutput(std::function<void(const VibrationRecord&)> output) {
    std::lock_guard lock(mutex_);
    output_ = std::move(output);
}

// Example: a Waveform of {100, 50, 200} ms at amplitudes {0, 255, 128} opens with a pause, so it
// becomes {0, 100}, then {0, 100, 50}, and the last segment, also on, merges into {0, 100, 250}.
std::vector<int> Vibrator::OnOffMilliseconds(const VibrationRecord& r) {
    std::vector<int> pattern;
    const bool legacy = r.kind == VibrationRecord::Kind::PlainPattern;  // off, on, off, … from the start
    for (size_t i = 0; i < r.timings.size(); ++i) {
        const bool on = legacy ? i % 2 == 1 : (i < r.amplitudes.size() ? r.amplitudes[i] != 0 : true);
        // The cap holds for each segment before merging, so a merged slot can still exceed 10000.
        const int ms = static_cast<int>(std::clamp<std::int64_t>(r.timings[i], 0, 10000));
        // Skipping an empty segment lets neighbours in the same state merge; a legacy {0, 200}
        // gives just {200}.
        if (ms == 0) continue;
        // Slot i of the pattern is a vibration for even i, a pause for odd i.
        if (!pattern.empty() && ((pattern.size() - 1) % 2 == 0) == on) {
            pattern.back() += ms;
            continue;
        }
        if ((pattern.size() % 2 == 0) != on) pattern.push_back(0);  // it opens with a pause
        pattern.push_back(ms);
    }
    while (!pattern.empty() && pattern.size() % 2 == 0) pattern.pop_back();  // a trailing pause plays nothing
    return pattern;
}
