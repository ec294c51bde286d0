// The synthesized sounds: each named sound of the game exists, is sound audio, and differs from the rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/SoundBank.h"

namespace {
using content::SoundBank;

TEST(SoundBank, EveryNamedSoundIsAShortCleanClip) {
    const std::vector<std::string> names = {"buttonSFX",      "instantitateSFX",
                                            "boxCompleteSFX", "bombSparkleSFX",
                                            "bombExplodeSFX", "completeSFX",
                                            "wrongSFX",       "correctSFX",
                                            "failedSFX",      "magnetSFX",
                                            "moneySFX",       "bonusTimeSFX",
                                            "wooshSFX",       "bgm"};
    EXPECT_EQ(SoundBank::Names().size(), names.size());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        AudioClipHandle clip = SoundBank::ClipFor(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip, SoundBank::ClipFor(name));
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->channels(), 1);
        if (name == "bgm") {
            EXPECT_GT(clip->length(), 10.0f);
        } else {
            EXPECT_GT(clip->length(), 0.05f);
            EXPECT_LT(clip->length(), 2.5f);
        }
        const std::vector<float>& s = clip->data();
        ASSERT_EQ(static_cast<long>(s.size()), clip->frames());
        float peak = 0;
        double energy = 0;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
            energy += static_cast<double>(v) * v;
        }
        // Loud enough to hear, with headroom so that several at once do not clip.
        EXPECT_GT(peak, 0.25f);
        EXPECT_LT(peak, 0.85f);
        EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.02);
        if (name == "bgm") {
            // The loop point does not click: the end runs into the start.
            EXPECT_LT(std::fabs(s.back() - s.front()), 0.05f);
        } else {
            EXPECT_LT(std::fabs(s.back()), 0.01f);  // faded out
        }
    }
    EXPECT_FALSE(SoundBank::ClipFor("noSuchSFX"));
}

// A rough fingerprint: loudness over time in 16 slices and how often the wave crosses zero (its pitch).
std::vector<double> Fingerprint(const AudioClip& clip) {
    const std::vector<float>& s = clip.data();
    std::vector<double> f;
    const size_t slice = s.size() / 16;
    double crossings = 0;
    for (size_t k = 0; k < 16; ++k) {
        double e = 0;
        for (size_t i = k * slice; i < (k + 1) * slice; ++i) e += std::fabs(s[i]);
        f.push_back(e / static_cast<double>(slice));
    }
    for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    f.push_back(crossings / static_cast<double>(s.size()) * 10);
    f.push_back(clip.length());
    return f;
}

TEST(SoundBank, TheSoundsAreDistinct) {
    const std::vector<std::string>& names = SoundBank::Names();
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = a + 1; b < names.size(); ++b) {
            const auto fa = Fingerprint(*SoundBank::ClipFor(names[a]));
            const auto fb = Fingerprint(*SoundBank::ClipFor(names[b]));
            double distance = 0;
            for (size_t i = 0; i < fa.size(); ++i) distance += std::fabs(fa[i] - fb[i]);
            EXPECT_GT(distance, 0.1) << names[a] << " sounds like " << names[b];
        }
}

}  // namespace
