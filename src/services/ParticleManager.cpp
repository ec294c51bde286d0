/*
 * Plays the scene's short effects: particle bursts, a collected key's flight to the key icons,
 * random praise and a pop-up line of text. Effects that last run as named routines, which test
 * their objects again after each wait. The others act at once and skip whatever the scene leaves
 * unset.
 */
#include "services/ParticleManager.h"

#include "fx/PanelMotion.h"
#include "fx/PopAndGone.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/i18n/Localization.h"
#include "platform/loop/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/WindowManager.h"
#include "services/AudioManager.h"

namespace {
constexpr float kPraiseSeconds = 5.0f;
// A collected key rises toward the player, into the middle of the main camera's view a little above
// its centre and this far in front of it, where it shows large before it flies to the key icons.
constexpr float kKeyRiseDepth = 14.0f;
constexpr float kKeyRiseHeight = 0.58f;  // of the screen, from the bottom
// Without a camera, straight up over the area.
const glm::vec3 kKeyRiseFallback(0, 12, 0);

// Pixels are counted from the camera's own viewport, hence the added origin. A 1080 by 1920 view
// at origin 0 gives the screen point (540, 1113.6), taken 14 units deep.
glm::vec3 KeyRisePoint() {
    Camera* cam = Camera::main();
    if (!cam) return kKeyRiseFallback;
    const glm::vec2 screen =
        cam->pixelOrigin + glm::vec2(static_cast<float>(cam->pixelWidth) * 0.5f,
                                     static_cast<float>(cam->pixelHeight) * kKeyRiseHeight);
    return cam->ScreenToWorldPoint({screen.x, screen.y, kKeyRiseDepth});
}

void PlayAt(const Ref<ParticleSystem>& ps, glm::vec3 pos) {
    if (!ps) return;
    ps->transform->SetPosition(pos);
    ps->Play(true);
}
void PlayHere(const Ref<ParticleSystem>& ps) {
    if (ps) ps->Play(true);
}
}  // namespace

void ParticleManager::Awake() {
    _Instance = this;
    // The praise list is swapped once, here; JuicyMixShow instead asks for the language at each
    // call.
    if (Localization::loadedCultureCode() == "zh-CHS") texts = chinaTexts;
}

void ParticleManager::OnDestroy() {
    if (_Instance == this) _Instance = nullptr;
}

void ParticleManager::KeyParticlePlay(glm::vec3 _pos) {
    StartRoutine("KeyEnum", KeyEnum(_pos));
}

// The key rises for 1 second, sets off for the icons at 1.3 and is removed at 2.53, when the icons
// are refreshed. The position is taken by value because the routine outlives the call that started
// it.
Routine ParticleManager::KeyEnum(glm::vec3 _pos) {
    AudioManager::Sound(&AudioManager::bonusTimeSFX).Play();
    PlayAt(keyParticle, _pos);
    if (!keyParticleTemplate.valid()) co_return;
    Ref<GameObject> clone(keyParticleTemplate.Instantiate());
    clone->transform->SetPosition(_pos);
    const glm::vec3 rise = KeyRisePoint();
    tween::Move(clone->transform, rise, 1).SetEase(Ease::OutBack);
    co_await Wait(1.3f);
    // The clone may have been destroyed during the wait, so it is tested before each later use.
    if (clone) {
        // Without a window manager or key holder the target is the rise point, and the key just
        // shrinks where it is.
        const glm::vec3 target = PresentOr(WindowManager::_Instance, rise, [&](WindowManager& w) {
            return w.keysHolder ? w.keysHolder->transform->position() : rise;
        });
        tween::Move(clone->transform, target, 1.2f).SetEase(Ease::InBack);
        tween::Scale(clone->transform, 0.0f, 1.2f).SetEase(Ease::InBack);
    }
    // Slightly longer than the 1.2 second tweens, so the key has arrived before it is destroyed.
    co_await Wait(1.23f);
    if (clone) ::Destroy(clone.get());
    WindowManager::RefreshKeyHolder();
    AudioManager::Sound(&AudioManager::instantitateSFX).Play();
}

void ParticleManager::PlayBombParticle(glm::vec3 _pos) {
    PlayAt(bombParticle, _pos);
}
void ParticleManager::PlayHandParticle(glm::vec3 _pos) {
    PlayAt(handParticle, _pos);
}
void ParticleManager::PlayBoxCompleteParticle() {
    PlayHere(boxCompleteParticle);
}
void ParticleManager::PlayMoneyParticle() {
    PlayHere(moneyParticle);
}
void ParticleManager::PlayMoneyCamParticle() {
    PlayHere(moneyCamParticle);
}

void ParticleManager::PlaySparkParticle(bool _play) {
    if (!sparkParticle) return;
    if (_play)
        sparkParticle->Play(true);
    else
        sparkParticle->Stop(true);
}

void ParticleManager::TextParticleShow() {
    for (const auto& t : texts)
        if (t && t->activeInHierarchy()) return;
    if (texts.empty()) return;
    // A text hidden early by something else leaves its routine waiting; if the same text were
    // picked again, that old routine would hide it too soon.
    StopRoutine("TextEnum");
    StartRoutine("TextEnum", TextEnum(Random::Range(0, static_cast<int>(texts.size()))));
}

Routine ParticleManager::TextEnum(int _num) {
    // The index is not checked here: the caller must pass one that lies within the list.
    Ref<GameObject> text = texts[static_cast<size_t>(_num)];
    if (text) text->SetActive(true);
    co_await Wait(kPraiseSeconds);
    if (text) text->SetActive(false);
}

void ParticleManager::TextParticleShow(const std::string& _txt, float _time) {
    TextParticleShow(_txt, {0, 0}, _time);
}

void ParticleManager::TextParticleShow(const std::string& _txt, glm::vec2 _offset, float _time) {
    if (!textHolder) return;
    if (auto* pop = textHolder->GetComponent<PopAndGone>()) {
        pop->stayTime = _time;
        // A panel fading out where the text pops up (the payout as the next level starts) goes first.
        pop->delayTime = PanelMotion::ClosingSeconds(gameObject->world());
    }
    if (auto* rect = dynamic_cast<RectTransform*>(textHolder->transform)) rect->SetAnchoredPosition(_offset);
    if (textParticle) textParticle->text = _txt;
    // Activated last, so the line does not appear with the text, place or times of the message
    // before it.
    textHolder->SetActive(true);
}

void ParticleManager::JuicyMixShow() {
    // Entry 1 is the Chinese graphic and entry 0 serves every other language; a list too short for
    // the index shows nothing.
    const size_t index = Localization::loadedCultureCode() == "zh-CHS" ? 1 : 0;
    if (index < juicyMixGraphics.size() && juicyMixGraphics[index]) juicyMixGraphics[index]->SetActive(true);
}
