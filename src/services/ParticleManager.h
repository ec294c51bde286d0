/*
 * Declares the scene's effect player, reached through _Instance from Awake until OnDestroy. Its
 * public methods only start effects; those with a duration go on in the private routines after the
 * call returns. A missing scene reference makes its effect do nothing.
 */
#pragma once
// Particle effects, floating texts, praise texts and the flying key.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

class GameObject;
class ParticleSystem;
class Text;

class ParticleManager : public Component {
public:
    static inline Ref<ParticleManager> _Instance;

    Ref<ParticleSystem> bombParticle;
    Ref<ParticleSystem> boxCompleteParticle;
    Ref<ParticleSystem> moneyParticle;
    Ref<ParticleSystem> handParticle;
    Ref<ParticleSystem> sparkParticle;
    Ref<ParticleSystem> moneyCamParticle;
    Ref<ParticleSystem> keyParticle;
    // Cloned for each key flight; the template itself is not moved.
    Template keyParticleTemplate;
    Ref<GameObject> textHolder;
    Ref<Text> textParticle;
    // The pool the praise texts are drawn from; Awake replaces it with chinaTexts under the zh-CHS
    // culture.
    std::vector<Ref<GameObject>> texts;
    std::vector<Ref<GameObject>> chinaTexts;
    // By index: 0 is the default graphic, 1 the one for zh-CHS.
    std::vector<Ref<GameObject>> juicyMixGraphics;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return true; }

    void KeyParticlePlay(glm::vec3 _pos);
    void PlayBombParticle(glm::vec3 _pos);
    void PlayHandParticle(glm::vec3 _pos);
    void PlayBoxCompleteParticle();
    void PlayMoneyParticle();
    void PlayMoneyCamParticle();
    void PlaySparkParticle(bool _play);
    void TextParticleShow();
    void TextParticleShow(const std::string& _txt, float _time);
    void TextParticleShow(const std::string& _txt, glm::vec2 _offset, float _time);
    void JuicyMixShow();

private:
    Routine KeyEnum(glm::vec3 _pos);
    Routine TextEnum(int _num);
};
