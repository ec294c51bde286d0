/*
 * Builds clips by two routes that meet in data(): given samples are stored at once, while a
 * generator is kept and rendered as mono on first use.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples,
                                                  int sampleRate, int channels) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->sampleRate_ = std::max(1, sampleRate);
    clip->channels_ = std::max(1, channels);
    // Division drops an incomplete last frame: 7 stereo samples give 3 frames, and the resize
    // below cuts the data to 6.
    clip->frames_ = static_cast<long>(samples.size()) / clip->channels_;
    clip->data_ = std::move(samples);
    clip->data_.resize(static_cast<size_t>(clip->frames_ * clip->channels_));
    std::call_once(clip->rendered_, [] {});
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromGenerator(std::string name, float seconds, Generator generator,
                                                    int sampleRate) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->sampleRate_ = std::max(1, sampleRate);
    // Rounded to the nearest frame, so 0.5 seconds at 44100 gives 22050; a negative length gives
    // an empty clip.
    clip->frames_ = std::max(0L, std::lround(static_cast<double>(seconds) * clip->sampleRate_));
    clip->generator_ = std::move(generator);
    return clip;
}

const std::vector<float>& AudioClip::data() const {
    // Threads arriving during the render wait for it to finish, so none sees half-filled data.
    std::call_once(rendered_, [this] {
        if (!generator_) return;
        data_.resize(static_cast<size_t>(frames_));
        for (long i = 0; i < frames_; ++i)
            data_[static_cast<size_t>(i)] =
                std::clamp(generator_(static_cast<double>(i) / sampleRate_), -1.0f, 1.0f);
    });
    return data_;
}
