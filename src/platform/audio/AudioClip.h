#pragma once
// A named sound: mono or interleaved PCM samples in [-1, 1], given outright or made by a generator the
// first time they are needed (the game synthesizes its clips, so no sound files ship).

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AudioClip {
public:
    // Sample value at a time in seconds from the clip's start.
    using Generator = std::function<float(double seconds)>;

    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                  int sampleRate = 44100, int channels = 1);
    static std::shared_ptr<AudioClip> FromGenerator(std::string name, float seconds, Generator generator,
                                                    int sampleRate = 44100);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Sample frames (one per channel each).
    long frames() const { return frames_; }
    float length() const {
        return sampleRate_ > 0 ? static_cast<float>(frames_) / static_cast<float>(sampleRate_) : 0;
    }
    // The samples; a generated clip renders them on the first call (from any thread).
    const std::vector<float>& data() const;

private:
    AudioClip() = default;
    std::string name_;
    int sampleRate_ = 44100;
    int channels_ = 1;
    long frames_ = 0;
    Generator generator_;
    mutable std::once_flag rendered_;
    mutable std::vector<float> data_;
};

using AudioClipHandle = std::shared_ptr<AudioClip>;
