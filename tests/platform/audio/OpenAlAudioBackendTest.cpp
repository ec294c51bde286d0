// The OpenAL backend on OpenAL Soft's null device: it mixes in memory, so no sound card is needed.

#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstdlib>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/detail/AudioBackend.h"
#include "platform/audio/detail/OpenAlAudioBackend.h"

namespace {
using audio::detail::OpenAlAudioBackend;

// The variable has to be set before OpenAL Soft opens a device. The final 0 means a value already
// in the environment wins.
std::unique_ptr<OpenAlAudioBackend> OpenNull() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    return OpenAlAudioBackend::Open();
}

std::shared_ptr<AudioClip> Tone(float seconds) {
    return AudioClip::FromGenerator("tone", seconds, [](double t) {
        return 0.5f * (t * 440 - static_cast<int>(t * 440) < 0.5 ? 1.0f : -1.0f);
    });
}

TEST(OpenAlAudioBackend, PlaysAClipWithItsPitchGainAndLoop) {
    auto backend = OpenNull();
    ASSERT_TRUE(backend);
    auto clip = Tone(2.0f);
    // The last argument is the start position in seconds. A voice of 0 would mean the clip was
    // refused.
    const auto voice = backend->Play(clip, 0.5f, 1.25f, true, 0.5f);
    ASSERT_NE(voice, 0u);
    const ALuint source = backend->SourceOf(voice);
    ASSERT_NE(source, 0u);
    ALint state = 0, looping = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_LOOPING, &looping);
    EXPECT_EQ(state, AL_PLAYING);
    EXPECT_EQ(looping, AL_TRUE);
    float gain = 0, pitch = 0, offset = 0;
    alGetSourcef(source, AL_GAIN, &gain);
    alGetSourcef(source, AL_PITCH, &pitch);
    alGetSourcef(source, AL_SEC_OFFSET, &offset);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_FLOAT_EQ(pitch, 1.25f);
    // Playback may have moved on since the start, so the position is only bounded from below, with
    // a little slack under 0.5.
    EXPECT_GE(offset, 0.45f);

    backend->SetPitch(voice, 0.8f);
    backend->SetGain(voice, 0.25f);
    backend->SetLoop(voice, false);
    alGetSourcef(source, AL_PITCH, &pitch);
    alGetSourcef(source, AL_GAIN, &gain);
    alGetSourcei(source, AL_LOOPING, &looping);
    EXPECT_FLOAT_EQ(pitch, 0.8f);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    EXPECT_EQ(looping, AL_FALSE);

    backend->Stop(voice);
    // Stopping deletes the OpenAL source and forgets the voice, so the lookup gives 0 and OpenAL
    // no longer knows the name.
    EXPECT_EQ(backend->SourceOf(voice), 0u);
    EXPECT_EQ(alIsSource(source), AL_FALSE);
    backend->SetPitch(voice, 1.0f);  // a stopped voice is no longer the device's business
}

TEST(OpenAlAudioBackend, ListenerGainIsTheGlobalVolumeAndCarriesOverOnInstall) {
    AudioListener::SetVolume(0.3f);
    auto backend = OpenNull();
    ASSERT_TRUE(backend);
    // Opening a device is not enough to carry the volume over; installing it passes on the 0.3 set
    // earlier. Ownership moves here, so the later checks ask OpenAL directly instead of using the
    // emptied pointer.
    audio::detail::InstallBackend(std::move(backend));
    float gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.3f);
    AudioListener::SetVolume(0.0f);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.0f);
    AudioListener::SetVolume(1.0f);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 1.0f);
    audio::detail::InstallBackend(nullptr);
}

TEST(OpenAlAudioBackend, FreesPlayedOutVoicesAndRefusesWhatCannotPlay) {
    auto backend = OpenNull();
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->Play(nullptr, 1, 1, false, 0), 0u);
    EXPECT_EQ(backend->Play(AudioClip::FromSamples("empty", {}), 1, 1, false, 0), 0u);
    auto clip = Tone(0.05f);
    const auto a = backend->Play(clip, 1, 1, false, 0);
    ASSERT_NE(a, 0u);
    // Stops the source behind the backend's back, so the backend has to discover it by itself. The
    // next Play does: voice a loses its source, one live voice remains, and the new voice gets a
    // different id.
    alSourceStop(backend->SourceOf(a));  // as if it had played out
    const auto b = backend->Play(clip, 1, 1, false, 0);
    EXPECT_NE(b, a);
    EXPECT_EQ(backend->SourceOf(a), 0u);
    EXPECT_EQ(backend->liveVoices(), 1);
}

TEST(OpenAlAudioBackend, AMissingDeviceMeansSilenceNotFailure) {
    // Open reports failure by returning a null pointer, which a caller can test before installing
    // it.
    EXPECT_FALSE(OpenAlAudioBackend::Open("no such sound device"));
}

// What the window runners call: the device plays at the volume the player set before it opened, and
// closing it puts the silent backend back.
TEST(AudioDevice, OpensAtTheListenerVolumeAndClosesToSilence) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    AudioListener::SetVolume(0.4f);
    ASSERT_TRUE(AudioDevice::Open());
    // The cast shows which backend is installed: non-null while the OpenAL one is in place, null
    // once Close has replaced it.
    EXPECT_NE(dynamic_cast<OpenAlAudioBackend*>(&audio::detail::Backend()), nullptr);
    float gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.4f);
    AudioDevice::Close();
    EXPECT_EQ(dynamic_cast<OpenAlAudioBackend*>(&audio::detail::Backend()), nullptr);
}

}  // namespace
