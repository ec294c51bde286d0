#pragma once
// The device vibrator stand-in. One-shot and waveform vibrations with amplitudes 1..255 (or
// kDefaultAmplitude); below API level 26 (BuildVersion::SDK_INT) there is no amplitude control and the
// calls fall back to a plain vibration of the same length and the plain on/off pattern of the same
// durations, as such a device would play them. The latest requests are recorded (at most kMaxRecords,
// so a long game keeps no growing history), and tests read them back. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

struct VibrationRecord {
    enum class Kind {
        OneShot,      // timings[0] ms at amplitudes[0]
        Waveform,     // segment i: timings[i] ms at amplitudes[i]; repeat index
        Plain,        // timings[0] ms at the device's fixed strength (no amplitude control)
        PlainPattern  // legacy pattern: timings alternate off/on durations; repeat index
    };
    Kind kind = Kind::OneShot;
    std::vector<std::int64_t> timings;
    std::vector<int> amplitudes;
    int repeat = -1;
    double at = 0;  // unscaled game seconds when requested
};

class Vibrator {
public:
    static constexpr int kDefaultAmplitude = -1;
    static constexpr size_t kMaxRecords = 1024;

    // The device's vibrator.
    static Vibrator& Default();

    bool hasVibrator() const { return true; }
    bool hasAmplitudeControl() const;

    void Vibrate(std::int64_t milliseconds, int amplitude = kDefaultAmplitude);
    // repeat: index to loop back to, -1 to play once. Mismatched or empty arrays are refused (logged),
    // as the device refuses them.
    void VibrateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                         int repeat);
    void Cancel();

    // The latest requests, oldest first.
    std::vector<VibrationRecord> records() const;
    // Every request since the last ClearRecords, also those no longer kept.
    int64_t recordCount() const;
    int cancelCount() const;
    void ClearRecords();

    // A request as a device without amplitude control plays it: milliseconds on, off, on, … (the
    // browser's vibration pattern), with segments of amplitude 0 as pauses and each segment at most 10 s.
    static std::vector<int> OnOffMilliseconds(const VibrationRecord& record);

    // Where a played vibration goes besides the record (the window's gamepad rumble).
    void SetOutput(std::function<void(const VibrationRecord&)> output);

private:
    void Record(VibrationRecord record);
    mutable std::mutex mutex_;
    std::deque<VibrationRecord> records_;
    int64_t recorded_ = 0;
    int cancels_ = 0;
    std::function<void(const VibrationRecord&)> output_;
};
