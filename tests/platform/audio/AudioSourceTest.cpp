/*
 * Drives AudioSource, AudioListener and AudioClip without a sound device, by installing a backend
 * that writes each request into a list. The fixture owns that list and the source under test, and
 * advances frames through EngineTest. The tests then compare what the source reports with what the
 * backend was asked to do. Times passed to Seconds are game time, while clips run in real time, so
 * the time scale decides how the two relate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/detail/AudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "support/EngineTest.h"

namespace {
using audio::detail::VoiceId;

// Writes down what a device would be asked to do.
struct RecordingBackend : audio::detail::AudioBackend {
    // One backend request: voice is 0 for listener calls, and value holds whatever number the
    // request carried.
    struct Call {
        std::string what;
        VoiceId voice;
        float value;
        double at;  // scaled game time
    };
    // Points to a list owned by the fixture, because the backend itself is handed over to
    // InstallBackend while the tests keep reading the list.
    std::vector<Call>* calls;
    explicit RecordingBackend(std::vector<Call>* out) : calls(out) {}
    // Incremented before use, so the first voice is 1 and 0 is not handed out as a voice.
    VoiceId next = 0;
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float gain, float pitch, bool,
                 float) override {
        // Packs gain and pitch into one number: gain 0.5 and pitch 1 give 0.5 * 1000 + 1 = 501.
        // The loop flag and start offset are not recorded.
        calls->push_back({"play " + clip->name(), ++next, gain * 1000 + pitch, Time::timeAsDouble});
        return next;
    }
    void Stop(VoiceId v) override { calls->push_back({"stop", v, 0, Time::timeAsDouble}); }
    void SetGain(VoiceId v, float g) override { calls->push_back({"gain", v, g, Time::timeAsDouble}); }
    void SetPitch(VoiceId v, float p) override { calls->push_back({"pitch", v, p, Time::timeAsDouble}); }
    void SetLoop(VoiceId v, bool l) override {
        calls->push_back({"loop", v, l ? 1.0f : 0.0f, Time::timeAsDouble});
    }
    void SetListenerGain(float g) override { calls->push_back({"listener", 0, g, Time::timeAsDouble}); }
};

AudioClipHandle Tone(const std::string& name, float seconds) {
    return AudioClip::FromGenerator(name, seconds,
                                    [](double t) { return static_cast<float>(std::sin(t * 2000)); });
}
}  // namespace

class AudioSourceTest : public EngineTest {
protected:
    AudioSourceTest() {
        audio::detail::InstallBackend(std::make_unique<RecordingBackend>(&calls));
        // Installing a backend already sends it the listener volume; clearing afterwards lets
        // tests index calls from their own first request.
        calls.clear();
        source = world().CreateGameObject("bonusTimeSFX")->AddComponent<AudioSource>();
        source->clip = Tone("bonus", 0.5f);
    }
    // Takes the recorder out while calls still exists. Members and the EngineTest base are
    // destroyed after this body, and sounds stopped then must not write to a dead list.
    ~AudioSourceTest() override { audio::detail::InstallBackend(nullptr); }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& c : calls) n += c.what == what;
        return n;
    }

    std::vector<RecordingBackend::Call> calls;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayRunsForTheClipLengthInRealTime) {
    Time::timeScale = 2;
    source->volume = 0.5f;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "play bonus");
    EXPECT_FLOAT_EQ(calls[0].value, 501.0f);  // gain 0.5, pitch 1

    // 0.5 s of clip at a time scale of 2 is 1 s of game time.
    Seconds(0.9);
    EXPECT_TRUE(source->isPlaying());
    // time() is a position in the clip, not game time: 0.9 s of game time at scale 2 is 0.45 s of
    // clip.
    EXPECT_NEAR(source->time(), 0.45f, 0.02f);
    Seconds(0.2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Count("stop"), 1);

    // Twice the pitch, half the time.
    source->pitch = 2;
    source->Play();
    Seconds(0.4);
    EXPECT_TRUE(source->isPlaying());
    Seconds(0.15);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayDelayedWaitsOnGameTime) {
    Time::timeScale = 2;
    Frames(1);
    const double asked = Time::timeAsDouble;
    // The delay itself is not stretched by the time scale: 1.0 means one second of game time. A
    // waiting source already reports isPlaying, and isWaiting tells the two states apart.
    source->PlayDelayed(1.0f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->isWaiting());
    Seconds(0.9);
    EXPECT_EQ(Count("play bonus"), 0);
    Seconds(0.2);
    ASSERT_EQ(Count("play bonus"), 1);
    // The start can only fall on a frame, and one frame of 1/60 s covers 2/60 s of game time at
    // scale 2, hence the tolerance.
    EXPECT_NEAR(calls[0].at - asked, 1.0, 2.0 / 60.0 + 1e-6);
    EXPECT_FALSE(source->isWaiting());
    EXPECT_TRUE(source->isPlaying());
    Seconds(1.1);
    EXPECT_FALSE(source->isPlaying());

    // Play while waiting plays at once and drops the wait.
    source->PlayDelayed(5);
    source->Play();
    EXPECT_FALSE(source->isWaiting());
    // Runs past the 5 s wait. The expected total of 2 is the earlier delayed play plus this
    // immediate one; a wait left in place would make it 3.
    Seconds(6);
    EXPECT_EQ(Count("play bonus"), 2);
}

TEST_F(AudioSourceTest, RestartsOneShotsLoopsAndStops) {
    source->Play();
    Seconds(0.2);
    source->Play();  // restarts: the old voice stops first
    EXPECT_EQ(Count("stop"), 1);
    EXPECT_NEAR(source->time(), 0, 1e-6);

    const auto pop = Tone("pop", 2.0f);
    // The one-shot gets a voice of its own beside the clip's. isPlaying covers both: the 0.5 s
    // clip is over after 1 s, and the 2 s one-shot after 2.2 s.
    source->PlayOneShot(pop, 0.5f);
    EXPECT_EQ(source->clip->name(), "bonus");
    Seconds(1);
    EXPECT_TRUE(source->isPlaying()) << "the one-shot still plays after the clip ended";
    Seconds(1.2);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    // Six times the clip length, so time() must have wrapped to stay below 0.5.
    Seconds(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.5f);
    source->pitch = 1.5f;
    // The running voice receives the new pitch by the end of the next frame, as a pitch request
    // followed by a gain request.
    Frames(1);
    EXPECT_EQ(calls.back().what, "gain");
    EXPECT_EQ(calls[calls.size() - 2].what, "pitch");
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisablingTheObjectStopsItsSounds) {
    source->loop = true;
    source->Play();
    // Takes effect at once; no frame is run before the checks.
    source->gameObject->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Count("stop"), 1);
    source->Play();  // a disabled source does not play
    EXPECT_FALSE(source->isPlaying());

    // The object has been active before, so this shows that playOnAwake also starts the sound when
    // the object is enabled again.
    source->playOnAwake = true;
    source->gameObject->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, TheListenerVolumeReachesTheBackend) {
    AudioListener::SetVolume(0);
    EXPECT_EQ(AudioListener::volume(), 0);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().what, "listener");
    EXPECT_EQ(calls.back().value, 0);
    // Volumes are limited to 1 at the top, so 3 reads back as 1.
    AudioListener::SetVolume(3);
    EXPECT_EQ(AudioListener::volume(), 1);
    // A newly installed backend starts at the current volume.
    AudioListener::SetVolume(0.25f);
    audio::detail::InstallBackend(std::make_unique<RecordingBackend>(&calls));
    EXPECT_EQ(calls.back().value, 0.25f);
}

TEST(AudioClip, GeneratedClipsRenderOnFirstUse) {
    const auto clip = AudioClip::FromGenerator(
        "beep", 0.1f, [](double t) { return t < 0.05 ? 2.0f : -0.5f; }, 1000);
    // The last argument is the sample rate: 0.1 s at 1000 per second is 100 frames. Frame 99 lies
    // at t = 0.099, in the half that returns -0.5.
    EXPECT_EQ(clip->frames(), 100);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    ASSERT_EQ(clip->data().size(), 100u);
    EXPECT_EQ(clip->data()[0], 1.0f);  // clamped
    EXPECT_EQ(clip->data()[99], -0.5f);

    // Five samples in two channels make two whole frames; the unpaired fifth sample is dropped,
    // leaving four.
    const auto stereo = AudioClip::FromSamples("pcm", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 10, 2);
    EXPECT_EQ(stereo->frames(), 2);
    EXPECT_EQ(stereo->data().size(), 4u);
}
