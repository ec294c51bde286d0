/*
 * Checks the feedback a player feels, hears and sees: vibration patterns, sounds, praise and
 * floating texts, flying keys, the spark and the language of the texts. Vibration tests compare
 * what the platform vibrator recorded, sound tests build only the audio content, and the rest load
 * the whole game scene. Settings and counts reach the managers through GameMaster's static fields,
 * so a test sets them before the step that reads them. Effects advance through Frames and Seconds,
 * and several checks depend on how much time has passed since an earlier call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "content/FeedbackContent.h"
#include "fx/PopAndGone.h"
#include "platform/android/Vibrator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/i18n/Localization.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/WindowManager.h"
#include "services/AudioManager.h"
#include "services/AudioObject.h"
#include "services/ParticleManager.h"
#include "services/VibrationManager.h"
#include "state/GameSceneTest.h"
#include "state/StateTest.h"

namespace {

// ---- Vibration -------------------------------------------------------------------------------------

struct VibrationCase {
    // Also serves as the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    TapticModel model;
    VibrationRecord::Kind kind;
    // Paired by index with amplitudes: step i lasts timings[i] milliseconds at strength
    // amplitudes[i].
    std::vector<std::int64_t> timings;
    std::vector<int> amplitudes;
};
// GoogleTest prints a parameter through this operator; without it a failure would show the struct
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const VibrationCase& c) {
    return os << c.name;
}

class Vibration : public StateTest, public ::testing::WithParamInterface<VibrationCase> {
protected:
    // The records are cleared after the manager is made, so a test sees only what its own Vibrate
    // call produced.
    VibrationManager* Manager() {
        auto* vm = world().CreateGameObject("VibrationManager")->AddComponent<VibrationManager>();
        Vibrator::Default().ClearRecords();
        return vm;
    }
};

TEST_P(Vibration, EachKindPlaysItsPatternOnce) {
    const VibrationCase& c = GetParam();
    Manager()->Vibrate(c.model);
    const auto records = Vibrator::Default().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, c.kind);
    EXPECT_EQ(records[0].timings, c.timings);
    EXPECT_EQ(records[0].amplitudes, c.amplitudes);
    // On Android a repeat index of -1 plays a waveform once; any index from 0 up would loop it
    // from that step. A one-shot has no such index to check.
    if (c.kind == VibrationRecord::Kind::Waveform) {
        EXPECT_EQ(records[0].repeat, -1);
    }
}

TEST_P(Vibration, NothingWithVibrationOff) {
    GameMaster::vibration = false;
    Manager()->Vibrate(GetParam().model);
    EXPECT_TRUE(Vibrator::Default().records().empty());
}

using K = VibrationRecord::Kind;
// Single kinds are one step, the others two. Warning, for example, is 60 ms at 200 and then 40 ms
// at 170, which is heavy's step followed by medium's.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Vibration,
    ::testing::Values(VibrationCase{"heavy", TapticModel::heavy, K::OneShot, {60}, {200}},
                      VibrationCase{"medium", TapticModel::medium, K::OneShot, {40}, {170}},
                      VibrationCase{"light", TapticModel::light, K::OneShot, {20}, {140}},
                      VibrationCase{"success", TapticModel::success, K::Waveform, {20, 40}, {170, 140}},
                      VibrationCase{"warning", TapticModel::warning, K::Waveform, {60, 40}, {200, 170}},
                      VibrationCase{"error", TapticModel::error, K::Waveform, {60, 20}, {200, 140}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST_F on the parameterized fixture: it runs once and must not call GetParam(), which
// has no value here. The cast value 9 matches none of the kinds listed above, and the manager must
// ignore it rather than fall back to a pattern.
TEST_F(Vibration, AnUnknownKindDoesNothing) {
    Manager()->Vibrate(static_cast<TapticModel>(9));
    EXPECT_TRUE(Vibrator::Default().records().empty());
}

// ---- Sounds ----------------------------------------------------------------------------------------

class Sounds : public StateTest {
protected:
    // No frame has run when this returns, so a test that expects the music to have started must
    // run one first.
    AudioManager* Build() {
        world().BeginBuild();
        AudioManager* am = content::BuildAudio(world());
        world().EndBuild();
        return am;
    }
    // The list is kept by hand: a sound added to AudioManager is covered by these tests only once
    // it is added here too.
    std::vector<AudioObject*> All(AudioManager& am) {
        return {am.buttonSFX.get(),      am.instantitateSFX.get(),
                am.boxCompleteSFX.get(), am.bombSparkleSFX.get(),
                am.bombExplodeSFX.get(), am.completeSFX.get(),
                am.wrongSFX.get(),       am.correctSFX.get(),
                am.failedSFX.get(),      am.magnetSFX.get(),
                am.moneySFX.get(),       am.bonusTimeSFX.get(),
                am.wooshSFX.get(),       am.bgm.get()};
    }
    // Looks at the sources in the world rather than at the named sounds, so a play that went to
    // some other source would be counted as well.
    int Playing() {
        int n = 0;
        for (AudioSource* s : world().FindObjectsOfType<AudioSource>(true)) n += s->isPlaying() ? 1 : 0;
        return n;
    }
};

TEST_F(Sounds, EveryNamedSoundHasItsOwnSourceAndClip) {
    AudioManager* am = Build();
    for (AudioObject* sound : All(*am)) {
        ASSERT_NE(sound, nullptr);
        AudioSource* source = sound->ASourceGet();
        ASSERT_NE(source, nullptr) << sound->gameObject->name;
        ASSERT_TRUE(source->clip) << sound->gameObject->name;
        // Clip and object share a name, so two sounds with their clips swapped would fail here.
        EXPECT_EQ(source->clip->name(), sound->gameObject->name);
        EXPECT_GT(source->clip->frames(), 0);
    }
}

TEST_F(Sounds, NothingPlaysWithSoundOffNotEvenTheMusic) {
    // Switched off before the build, so that the music's own start is covered as well as the
    // explicit plays.
    GameMaster::sfx = false;
    AudioManager* am = Build();
    Frames(2);
    EXPECT_FALSE(am->bgm.get()->ASourceGet()->isPlaying());
    for (AudioObject* sound : All(*am)) {
        sound->Play();
        // A delayed play could slip past the first count below. The 0.2 s run after it outlasts
        // this 0.1 s delay, so the second count would catch it.
        sound->Play(0.1f);
        sound->PlayOnce();
        sound->PlayWithPitch(0.8f, 1.2f);
    }
    EXPECT_EQ(Playing(), 0);
    Seconds(0.2);
    EXPECT_EQ(Playing(), 0);
}

TEST_F(Sounds, WithSoundOnTheMusicStartsByItselfAndThePlaysBehave) {
    AudioManager* am = Build();
    Frames(1);
    EXPECT_TRUE(am->bgm.get()->ASourceGet()->isPlaying());

    AudioSource* correct = am->correctSFX.get()->ASourceGet();
    // Repeated because the pitch may differ from play to play; a single play could land in range
    // by luck.
    for (int i = 0; i < 20; ++i) {
        am->correctSFX.PlayWithPitch(0.8f, 1.2f);
        EXPECT_GE(correct->pitch, 0.8f);
        EXPECT_LE(correct->pitch, 1.2f);
    }
    am->correctSFX.Play();
    // A plain Play must put the pitch back, or the last varied pitch would carry over into it.
    EXPECT_EQ(correct->pitch, 1.0f);

    AudioSource* button = am->buttonSFX.get()->ASourceGet();
    am->buttonSFX.Play();
    Frames(2);
    const float into = button->time();
    // The position must be past zero, or the later check that Play went back to an earlier time
    // could not hold.
    ASSERT_GT(into, 0.0f);
    am->buttonSFX.PlayOnce();
    EXPECT_GE(button->time(), into) << "PlayOnce leaves a playing sound alone";
    am->buttonSFX.Play();
    EXPECT_LT(button->time(), into) << "Play restarts it";

    AudioSource* money = am->moneySFX.get()->ASourceGet();
    am->moneySFX.Play(0.5f);
    // No frame runs after the call, so the half second cannot have passed and the source must be
    // waiting.
    EXPECT_TRUE(money->isWaiting());
}

// ---- Particles and texts in the game scene -----------------------------------------------------------

class Feedback : public GameSceneTest {
protected:
    ParticleManager* particles() { return ParticleManager::_Instance.get(); }
    // Returns the objects themselves, not a count, so a test can tell the same praise from a
    // different one.
    std::vector<GameObject*> ActiveTexts() {
        std::vector<GameObject*> on;
        for (const auto& t : particles()->texts)
            if (t && t->activeSelf()) on.push_back(t.get());
        return on;
    }
    // A flying key is recognised by its mesh, which the clones share; the count drops as each one
    // arrives and goes.
    int FlyingKeys() {
        int n = 0;
        for (MeshFilter* f : world().FindObjectsOfType<MeshFilter>())
            if (f->sharedMesh == content::KeyMesh()) ++n;
        return n;
    }
    int KeyIcons() {
        int n = 0;
        for (GameObject* icon : Icons()) n += icon->activeSelf() ? 1 : 0;
        return n;
    }
    std::vector<GameObject*> Icons() {
        std::vector<GameObject*> icons;
        for (int i = 0; i < 3; ++i)
            icons.push_back(windows()->keysHolder->transform->Find("Key" + std::to_string(i))->gameObject);
        return icons;
    }
    bool SoundPlaying(const AudioRef& sound) { return sound.get()->ASourceGet()->isPlaying(); }
};

TEST_F(Feedback, OnePraiseAtATimeAndTheNextAfterFiveSeconds) {
    LoadGameScene();
    ASSERT_FALSE(particles()->texts.empty());
    particles()->TextParticleShow();
    const auto first = ActiveTexts();
    ASSERT_EQ(first.size(), 1u);

    Seconds(3);
    particles()->TextParticleShow();
    EXPECT_EQ(ActiveTexts(), first) << "a praise while another shows does nothing";

    // 3 + 2.1 = 5.1 s since the first praise, just past its five seconds. Had the call at 3 s
    // restarted the time, the text would stay until 8 s.
    Seconds(2.1);
    EXPECT_TRUE(ActiveTexts().empty()) << "the first praise's five seconds were not restarted";
    particles()->TextParticleShow();
    EXPECT_EQ(ActiveTexts().size(), 1u);
}

TEST_F(Feedback, FloatingTextsReuseTheHolder) {
    LoadGameScene();
    // Taken once and used for both texts, so the second check of its position shows that the same
    // object was moved.
    GameObject* holder = particles()->textHolder.get();
    particles()->TextParticleShow("Level 4", 2);
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_EQ(particles()->textParticle->text, "Level 4");
    EXPECT_EQ(holder->GetComponent<PopAndGone>()->stayTime, 2.0f);
    EXPECT_EQ(static_cast<RectTransform*>(holder->transform)->anchoredPosition(), glm::vec2(0, 0));

    particles()->TextParticleShow("All sorted!", {0, -371}, 7);
    EXPECT_EQ(particles()->textParticle->text, "All sorted!");
    EXPECT_EQ(static_cast<RectTransform*>(holder->transform)->anchoredPosition(), glm::vec2(0, -371));
    // The text lies over the interface, so it must not catch taps meant for what is beneath it.
    EXPECT_FALSE(particles()->textParticle->raycastTarget);
}

TEST_F(Feedback, TwoKeysInQuickSuccessionFlyTwoClonesAndRedrawTheIconsAfterEach) {
    LoadGameScene();
    windows()->CloseStartPanel();
    // The icons are hidden by hand so that a redraw shows. The count is set by the test too: the
    // flight does not raise it, an arrival only draws it.
    for (GameObject* icon : Icons()) icon->SetActive(false);
    GameMaster::keyCount = 1;
    particles()->KeyParticlePlay({0, 1, 0});
    EXPECT_TRUE(SoundPlaying(AudioManager::_Instance->bonusTimeSFX));
    Seconds(0.3);
    particles()->KeyParticlePlay({2, 1, 3});
    // 1.3 s after the first key and 1.0 s after the second, both are still flying and no icon has
    // been drawn.
    Seconds(1.0);
    EXPECT_EQ(FlyingKeys(), 2);
    EXPECT_EQ(KeyIcons(), 0);

    Seconds(1.3);  // the first has arrived (2.53 s), the second is still in the air
    EXPECT_EQ(FlyingKeys(), 1);
    EXPECT_EQ(KeyIcons(), 1);
    EXPECT_TRUE(SoundPlaying(AudioManager::_Instance->instantitateSFX));

    // Changed while the second key is in the air. It left 0.3 s after the first and so arrives at
    // about 2.83 s; at 2.9 s its redraw must show the new count, 2.
    GameMaster::keyCount = 2;
    Seconds(0.3);
    EXPECT_EQ(FlyingKeys(), 0);
    EXPECT_EQ(KeyIcons(), 2);
}

TEST_F(Feedback, TheSparkRunsUntilStopped) {
    LoadGameScene();
    ParticleSystem* spark = particles()->sparkParticle.get();
    particles()->PlaySparkParticle(true);
    Frames(2);
    EXPECT_TRUE(spark->isEmitting());
    particles()->PlaySparkParticle(false);
    // Checked with no frame in between: stopping takes effect within the call.
    EXPECT_FALSE(spark->isEmitting());
}

struct LanguageCase {
    const char* culture;
    const char* praise0;
    // Index into juicyMixGraphics of the one title that should be active.
    size_t juiceTitle;
};
std::ostream& operator<<(std::ostream& os, const LanguageCase& c) {
    return os << c.culture;
}

class Language : public Feedback, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(Language, PraiseAndTheJuiceTitleFollowTheLoadedLanguage) {
    // The culture is set before the scene loads, since the praise list is already filled when it
    // is read below. The assertion after the load stops the test if another language was loaded
    // instead.
    Localization::OverrideSystemLanguage(GetParam().culture);
    LoadGameScene();
    ASSERT_EQ(Localization::loadedCultureCode(), GetParam().culture);
    const auto& texts = particles()->texts;
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0]->GetComponentInChildren<Text>(true)->text, GetParam().praise0);
    // Wrapped in std::string because comparing two const char pointers would compare addresses,
    // not text.
    if (std::string(GetParam().culture) == "zh-CHS") {
        EXPECT_EQ(texts, particles()->chinaTexts);
    }
    particles()->TextParticleShow();
    EXPECT_EQ(ActiveTexts().size(), 1u);

    particles()->JuicyMixShow();
    const auto& titles = particles()->juicyMixGraphics;
    ASSERT_EQ(titles.size(), 2u);
    for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(titles[i]->activeSelf(), i == GetParam().juiceTitle);
}

INSTANTIATE_TEST_SUITE_P(Cultures, Language,
                         ::testing::Values(LanguageCase{"en", "Great!", 0},
                                           LanguageCase{"zh-CHS", "真棒！", 1}),
                         [](const auto& info) {
                             // The hyphen in "zh-CHS" is not allowed in a test name, so cultures
                             // are mapped to words. Whatever is not "en" becomes "Chinese", so a
                             // third culture needs a name of its own, as duplicates are rejected.
                             return std::string(info.param.culture == std::string("en") ? "English"
                                                                                        : "Chinese");
                         });

}  // namespace
