#include "content/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace content {
namespace {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

// ---- a small synthesizer: every sound is a sum of voices written into a buffer ----

double Note(double semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A deterministic white noise in [-1, 1].
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Attack, then an exponential fall with the given time constant.
double Pluck(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Attack, hold and release, a smooth rise and fall.
double Swell(double t, double attack, double hold, double release) {
    if (t < 0) return 0;
    if (t < attack) return 0.5 - 0.5 * std::cos(kTau * 0.5 * t / attack);
    t -= attack;
    if (t < hold) return 1;
    t -= hold;
    if (t < release) return 0.5 + 0.5 * std::cos(kTau * 0.5 * t / release);
    return 0;
}

// sin(2π·cycles) from a table: the synthesizer calls it tens of millions of times for the music.
double Wave(double cycles) {
    constexpr int kSize = 4096;
    static const std::vector<float> table = [] {
        std::vector<float> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i)
            t[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTau * i / kSize));
        return t;
    }();
    const double x = (cycles - std::floor(cycles)) * kSize;
    const auto i = static_cast<size_t>(x);
    const double f = x - static_cast<double>(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

class Buffer {
public:
    explicit Buffer(double seconds) : samples_(static_cast<size_t>(seconds * kRate), 0.0f) {}
    size_t size() const { return samples_.size(); }
    double Time(size_t i) const { return static_cast<double>(i) / kRate; }

    // A tone from `start` whose frequency follows `hz(t)` and loudness `env(t)` (t from the tone's start),
    // with `harmonics` amplitudes of the 1st, 2nd, ... partial.
    void Tone(double start, double length, const std::function<double(double)>& hz,
              const std::function<double(double)>& env, std::initializer_list<double> harmonics = {1.0}) {
        double phase = 0;
        const size_t from = static_cast<size_t>(std::max(0.0, start) * kRate);
        const size_t to = std::min(size(), static_cast<size_t>((start + length) * kRate));
        // Pitch and loudness move slowly next to the wave: taken every few samples, joined by straight lines.
        constexpr size_t kStep = 8;
        double step = 0, level = 0, nextStep = 0, nextLevel = 0;
        for (size_t i = from; i < to; ++i) {
            const size_t k0 = (i - from) % kStep;
            if (k0 == 0) {
                const double t = Time(i) - start;
                if (i == from) {
                    nextStep = hz(t) / kRate;
                    nextLevel = env(t);
                }
                step = nextStep;
                level = nextLevel;
                nextStep = hz(t + static_cast<double>(kStep) / kRate) / kRate;
                nextLevel = env(t + static_cast<double>(kStep) / kRate);
            }
            const double f = static_cast<double>(k0) / kStep;
            phase += step + (nextStep - step) * f;
            double s = 0;
            int k = 1;
            for (double a : harmonics) s += a * Wave(phase * k++);
            samples_[i] += static_cast<float>(s * (level + (nextLevel - level) * f));
        }
    }
    // A bell: inharmonic partials that die away faster the higher they are.
    void Bell(double start, double hz, double decay, double gain) {
        const double ratios[] = {1.0, 2.76, 5.4};
        const double amps[] = {1.0, 0.35, 0.12};
        for (int p = 0; p < 3; ++p) {
            const double d = decay / (1.0 + p * 1.5);
            Tone(
                start, d * 7, [=](double) { return hz * ratios[p]; },
                [=](double t) { return gain * amps[p] * Pluck(t, 0.002, d); });
        }
    }
    // Noise through a one-pole low pass whose cutoff (Hz) follows `cutoff(t)`, minus an optional low band
    // (a crude high pass), shaped by `env(t)`.
    void Hiss(double start, double length, uint32_t seed, const std::function<double(double)>& cutoff,
              const std::function<double(double)>& env, double highPassHz = 0) {
        Noise noise(seed);
        double low = 0, lower = 0;
        const size_t from = static_cast<size_t>(std::max(0.0, start) * kRate);
        const size_t to = std::min(size(), static_cast<size_t>((start + length) * kRate));
        const double hp = highPassHz > 0 ? 1.0 - std::exp(-kTau * highPassHz / kRate) : 0.0;
        for (size_t i = from; i < to; ++i) {
            const double t = Time(i) - start;
            const double a = 1.0 - std::exp(-kTau * std::clamp(cutoff(t), 20.0, 20000.0) / kRate);
            low += a * (noise.Next() - low);
            lower += hp * (low - lower);
            samples_[i] += static_cast<float>((low - lower) * env(t));
        }
    }
    // Scales to the wanted peak and fades the last milliseconds, so no clip ends on a click.
    std::vector<float> Finish(float peak, bool loop = false) {
        if (!loop) {
            const size_t fade = std::min<size_t>(size(), kRate / 200);
            for (size_t i = 0; i < fade; ++i)
                samples_[size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        }
        float top = 0;
        for (float s : samples_) top = std::max(top, std::fabs(s));
        if (top > 0)
            for (float& s : samples_) s *= peak / top;
        return std::move(samples_);
    }
    std::vector<float>& samples() { return samples_; }

private:
    std::vector<float> samples_;
};

auto Fixed(double hz) {
    return [hz](double) { return hz; };
}

// ---- the sounds ----

std::vector<float> ButtonClick(double seconds) {
    Buffer b(seconds);
    b.Tone(
        0, 0.09, [](double t) { return 1500.0 - 4000.0 * t; },
        [](double t) { return Pluck(t, 0.001, 0.018); }, {1.0, 0.25});
    b.Hiss(0, 0.01, 7, Fixed(6000), [](double t) { return 0.3 * Pluck(t, 0.0005, 0.002); });
    return b.Finish(0.55f);
}

std::vector<float> Plop(double seconds) {
    // A bubble: a short tone that jumps up in pitch as it dies.
    Buffer b(seconds);
    b.Tone(
        0, 0.16, [](double t) { return 280.0 + 900.0 * std::min(t / 0.07, 1.0); },
        [](double t) { return Pluck(t, 0.004, 0.035); }, {1.0, 0.15});
    return b.Finish(0.6f);
}

std::vector<float> BoxChime(double seconds) {
    Buffer b(seconds);
    b.Bell(0.00, Note(15), 0.25, 0.8);  // C6
    b.Bell(0.08, Note(19), 0.25, 0.8);  // E6
    b.Bell(0.16, Note(22), 0.35, 1.0);  // G6
    return b.Finish(0.6f);
}

std::vector<float> Fizz(double seconds) {
    // A burning fuse: bright hiss with crackles, fading in and out.
    Buffer b(seconds);
    b.Hiss(
        0, 1.5, 11, Fixed(9000), [](double t) { return 0.5 * Swell(t, 0.08, 1.2, 0.22); }, 2500);
    Noise pick(23);
    for (int i = 0; i < 40; ++i) {
        const double at = 0.05 + (pick.Next() * 0.5 + 0.5) * 1.35;
        b.Hiss(
            at, 0.02, static_cast<uint32_t>(100 + i), Fixed(12000),
            [](double t) { return 0.9 * Pluck(t, 0.0005, 0.004); }, 1500);
    }
    return b.Finish(0.45f);
}

std::vector<float> Explosion(double seconds) {
    Buffer b(seconds);
    b.Tone(
        0, 1.0, [](double t) { return 35.0 + 90.0 * std::exp(-t / 0.08); },
        [](double t) { return 1.0 * Pluck(t, 0.003, 0.22); });
    b.Hiss(
        0, 1.4, 31, [](double t) { return 300.0 + 4000.0 * std::exp(-t / 0.12); },
        [](double t) { return 1.4 * Pluck(t, 0.002, 0.3); });
    return b.Finish(0.8f);
}

std::vector<float> Fanfare(double seconds) {
    // Up the major chord, then the chord held with a little shimmer.
    Buffer b(seconds);
    const double notes[] = {Note(3), Note(7), Note(10), Note(15)};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        const double start = i * 0.12;
        const double hold = i == 3 ? 0.9 : 0.08;
        b.Tone(
            start, 1.9 - start,
            [f = notes[i]](double t) { return f * (1.0 + 0.004 * std::sin(kTau * 5.5 * t)); },
            [hold](double t) { return 0.5 * Swell(t, 0.01, hold, 0.6); }, {1.0, 0.45, 0.25, 0.12});
    }
    for (int i = 0; i < 3; ++i)
        b.Tone(0.48, 1.4, Fixed(notes[i] / 2), [](double t) { return 0.25 * Swell(t, 0.05, 0.7, 0.6); },
               {1.0, 0.3});
    b.Bell(0.48, Note(27), 0.3, 0.25);
    return b.Finish(0.65f);
}

std::vector<float> WrongBuzz(double seconds) {
    Buffer b(seconds);
    for (int i = 0; i < 2; ++i)
        b.Tone(
            i * 0.2, 0.2, [i](double) { return i == 0 ? 196.0 : 165.0; },
            [](double t) { return Swell(t, 0.008, 0.13, 0.05); }, {1.0, 0.5, 0.33, 0.25, 0.2, 0.16});
    return b.Finish(0.5f);
}

std::vector<float> CorrectPling(double seconds) {
    Buffer b(seconds);
    b.Tone(0, 0.35, Fixed(Note(20)), [](double t) { return Pluck(t, 0.002, 0.08); }, {1.0, 0.3, 0.1});  // F6
    b.Tone(0, 0.35, Fixed(Note(27)), [](double t) { return 0.25 * Pluck(t, 0.002, 0.04); });
    return b.Finish(0.55f);
}

std::vector<float> Failed(double seconds) {
    // Three slow steps down, the last sagging.
    Buffer b(seconds);
    const double notes[] = {Note(-2), Note(-3), Note(-4)};  // G4 F#4 F4
    for (int i = 0; i < 3; ++i) {
        const bool last = i == 2;
        b.Tone(
            i * 0.32, last ? 1.1 : 0.32,
            [f = notes[i], last](double t) { return f * (last ? 1.0 - 0.06 * std::min(t / 0.8, 1.0) : 1.0); },
            [last](double t) { return Swell(t, 0.02, last ? 0.55 : 0.22, last ? 0.45 : 0.06); },
            {1.0, 0.5, 0.3, 0.15});
    }
    return b.Finish(0.5f);
}

std::vector<float> Magnet(double seconds) {
    // A rising, wobbling hum with a sparkle on top.
    Buffer b(seconds);
    b.Tone(
        0, 0.7, [](double t) { return 220.0 + 500.0 * t + 25.0 * std::sin(kTau * 14.0 * t); },
        [](double t) { return Swell(t, 0.05, 0.45, 0.2); }, {1.0, 0.4, 0.2});
    b.Bell(0.45, Note(24), 0.12, 0.3);
    return b.Finish(0.5f);
}

std::vector<float> Coins(double seconds) {
    Buffer b(seconds);
    const double at[] = {0.0, 0.07, 0.15, 0.22, 0.32};
    const double hz[] = {2100, 2500, 2300, 2700, 2900};
    for (int i = 0; i < 5; ++i) {
        b.Tone(at[i], 0.4, Fixed(hz[i]), [](double t) { return Pluck(t, 0.001, 0.05); }, {1.0, 0.0, 0.2});
        b.Tone(at[i], 0.4, Fixed(hz[i] * 1.5), [](double t) { return 0.5 * Pluck(t, 0.001, 0.03); });
    }
    return b.Finish(0.5f);
}

std::vector<float> BonusTime(double seconds) {
    // A quick run up two octaves.
    Buffer b(seconds);
    const int steps[] = {0, 4, 7, 12, 16, 19, 24};
    for (int i = 0; i < 7; ++i)
        b.Tone(i * 0.06, 0.5, Fixed(Note(3 + steps[i])), [](double t) { return Pluck(t, 0.003, 0.09); },
               {1.0, 0.2, 0.1});
    b.Bell(0.42, Note(27 + 12), 0.2, 0.2);
    return b.Finish(0.55f);
}

std::vector<float> Woosh(double seconds) {
    Buffer b(seconds);
    b.Hiss(
        0, 0.5, 47, [](double t) { return 400.0 + 3500.0 * Swell(t, 0.22, 0.0, 0.28); },
        [](double t) { return Swell(t, 0.2, 0.03, 0.27); }, 200);
    return b.Finish(0.45f);
}

std::vector<float> Music(double length) {
    // Eight bars at 96 beats a minute over C, A minor, F and G: a soft pad, a plucked bass and a quiet
    // bell melody. Every voice ends inside the loop, and the pad's tail is folded back to its start, so the
    // loop point is seamless.
    constexpr int kBars = 8;
    const double beatSeconds = length / (kBars * 4);
    Buffer b(length + 3.0);  // room for the tails before they are folded back
    const int chords[4][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};  // C, Am, F, G (from A4)
    const int bass[4] = {-21, -24, -28, -26};
    const int melody[kBars * 4] = {15, 14, 10, 7,  12, 10, 7,  3, 8, 10, 12, 15, 14, 10, 7, 5,
                                   15, 17, 19, 15, 12, 15, 10, 7, 8, 12, 10, 8,  7,  5,  7, 10};
    for (int bar = 0; bar < kBars; ++bar) {
        const int c = bar % 4;
        const double start = bar * 4 * beatSeconds;
        for (int n : chords[c])
            b.Tone(
                start, 4 * beatSeconds + 1.5,
                [f = Note(n - 12)](double t) { return f * (1.0 + 0.002 * std::sin(kTau * 0.7 * t)); },
                [beatSeconds](double t) { return 0.12 * Swell(t, 0.6, 4 * beatSeconds - 0.6, 1.4); },
                {1.0, 0.2, 0.05});
        for (int beat = 0; beat < 4; beat += 2)
            b.Tone(start + beat * beatSeconds, 2 * beatSeconds + 0.5, Fixed(Note(bass[c] + 12)),
                   [](double t) { return 0.35 * Pluck(t, 0.01, 0.35); }, {1.0, 0.3});
        for (int beat = 0; beat < 4; ++beat)
            if ((bar + beat) % 3 != 2)
                b.Bell(start + beat * beatSeconds, Note(melody[bar * 4 + beat]), 0.22, 0.12);
    }
    std::vector<float>& s = b.samples();
    const size_t loopEnd = static_cast<size_t>(length * kRate);
    for (size_t i = loopEnd; i < s.size(); ++i) s[i - loopEnd] += s[i];
    s.resize(loopEnd);
    return b.Finish(0.32f, true);
}

using Recipe = std::vector<float> (*)(double seconds);
struct Sound {
    Recipe recipe;
    double seconds;
};
constexpr double kMusicSeconds = 8 * 4 * 60.0 / 96.0;  // eight bars at 96 beats a minute

const std::map<std::string, Sound>& Sounds() {
    static const std::map<std::string, Sound> sounds = {
        {"buttonSFX", {ButtonClick, 0.09}},   {"instantitateSFX", {Plop, 0.16}},
        {"boxCompleteSFX", {BoxChime, 1.1}},  {"bombSparkleSFX", {Fizz, 1.5}},
        {"bombExplodeSFX", {Explosion, 1.4}}, {"completeSFX", {Fanfare, 1.9}},
        {"wrongSFX", {WrongBuzz, 0.42}},      {"correctSFX", {CorrectPling, 0.35}},
        {"failedSFX", {Failed, 1.5}},         {"magnetSFX", {Magnet, 0.7}},
        {"moneySFX", {Coins, 0.75}},          {"bonusTimeSFX", {BonusTime, 0.9}},
        {"wooshSFX", {Woosh, 0.5}},           {"bgm", {Music, kMusicSeconds}},
    };
    return sounds;
}

// The samples are made on the clip's first render (AudioClip calls its generator in order, once), so a
// headless run that only holds the clips never pays for them.
AudioClipHandle Make(const std::string& name, const Sound& sound) {
    auto samples = std::make_shared<std::vector<float>>();
    const long frames = std::lround(sound.seconds * kRate);
    return AudioClip::FromGenerator(name, static_cast<float>(sound.seconds),
                                    [samples, sound, frames](double t) {
                                        if (samples->empty()) {
                                            *samples = sound.recipe(sound.seconds);
                                            samples->resize(static_cast<size_t>(frames), 0.0f);
                                        }
                                        const auto i = static_cast<size_t>(std::llround(t * kRate));
                                        return i < samples->size() ? (*samples)[i] : 0.0f;
                                    });
}

}  // namespace

AudioClipHandle SoundBank::ClipFor(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, AudioClipHandle> clips;
    const auto sound = Sounds().find(name);
    if (sound == Sounds().end()) return nullptr;
    std::lock_guard lock(mutex);
    AudioClipHandle& clip = clips[name];
    if (!clip) clip = Make(name, sound->second);
    return clip;
}

const std::vector<std::string>& SoundBank::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& [name, sound] : Sounds()) all.push_back(name);
        return all;
    }();
    return names;
}

void SoundBank::RenderAll() {
    for (const std::string& name : Names()) ClipFor(name)->data();
}

}  // namespace content
