/*
 * Builds the particle effects, on-screen texts and sounds of the game scene and stores a handle to
 * each main one in a field of ParticleManager or AudioManager. BuildFeedback is the entry point:
 * it runs BuildParticles and BuildAudio, then adds the vibration manager. Effects hang under the
 * particle manager's own object, while texts hang under the given UI layer and are switched off
 * once built. Captions are read from the language files at build time, so a later change of
 * language does not reword them here.
 */
#include "content/FeedbackContent.h"

#include "content/SoundBank.h"

#include "content/UiKit.h"

#include <cmath>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <numbers>
#include <vector>

#include "content/Effects.h"
#include "content/SceneKit.h"
#include "fx/PopAndGone.h"
#include "fx/PopObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/World.h"
#include "platform/files/Assets.h"
#include "platform/json/JsonDocument.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/MeshBuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "services/AudioObject.h"
#include "services/ParticleManager.h"
#include "services/VibrationManager.h"

namespace content {
namespace {
// World positions, seen from the main camera above the near edge of the play area.
constexpr glm::vec3 kBoxRow{0, 2.5f, 10.4f};
// From the camera rig at (0, 34.5, -13.5) this point lies 45 degrees below the horizontal. The
// camera looks 62 degrees down, so both money bursts appear above the centre of the view.
constexpr glm::vec3 kNearTopBar{0, 23.5f, -2.5f};
constexpr glm::vec3 kOverArea{0, 5, 0};
constexpr glm::vec3 kKeyScale{1.6f};

// Shared by the key mesh, the stars and the money and key bursts; changing it recolours them
// together.
constexpr glm::vec4 kGold{1.0f, 0.8f, 0.15f, 1};
constexpr glm::vec4 kConfetti{0.35f, 0.85f, 1.0f, 1};
constexpr glm::vec4 kFlame{1.0f, 0.45f, 0.1f, 1};
constexpr glm::vec4 kSparkle{1.0f, 1.0f, 0.7f, 1};
constexpr glm::vec4 kHandGlow{0.6f, 1.0f, 0.6f, 1};
constexpr glm::vec4 kPraiseColour = palette::kPraise;
constexpr glm::vec4 kJuiceColour{1.0f, 0.45f, 0.55f, 1};

// Canvas units of the reference screen (1080 × 1920), origin at the centre: over the middle of the
// area, clear of the row of boxes at every screen shape.
constexpr glm::vec2 kPraisePosition{0, 60};
// The juice titles use this size too, so a change here moves their text box as well.
constexpr glm::vec2 kPraiseSize{900, 200};
constexpr float kPraiseFont = 130;
constexpr glm::vec2 kFloatingSize{960, 180};
constexpr float kFloatingFont = 96;
constexpr glm::vec2 kJuicePosition{0, 0};
constexpr float kJuiceFont = 150;

// Covers the keys praise0 to praise5 of each language file. Raising it without adding texts makes
// the extra captions show their bare keys.
constexpr int kPraiseWords = 6;

// Grows the object from a fifth of its size to full size. OutBack overshoots its end value before
// settling, so the object is briefly larger than full size.
void Pop(GameObject* go, float time) {
    auto* pop = go->AddComponent<PopObject>();
    pop->startScale = glm::vec3(0.2f);
    pop->endScale = glm::vec3(1.0f);
    pop->ease = Ease::OutBack;
    pop->time = time;
}

// A text of a language's table whichever language runs, so both sets of praise words exist.
std::string TextOf(const std::string& culture, const std::string& key) {
    // The whole file is read and parsed again on each call. BuildParticles causes 14 such reads:
    // six praise words and one title for each of two languages.
    std::string raw;
    JsonDocument doc;
    // A file that cannot be read or parsed yields the key itself, so the caption shows "praise0"
    // rather than staying blank. A missing entry ends the same way below.
    if (!Assets::ReadText("i18n/" + culture + ".json", raw) || !doc.Parse(raw)) return key;
    const JsonNode node = doc.Root()[key];
    return node.exists() ? node.Text() : key;
}

// The praise words of one language, hidden until ParticleManager picks one.
std::vector<Ref<GameObject>> PraiseTexts(World& world, Transform* parent, const std::string& culture,
                                         const std::string& prefix) {
    std::vector<Ref<GameObject>> list;
    for (int i = 0; i < kPraiseWords; ++i) {
        // The prefix goes into the object's name alone; the text key is the same in both
        // languages. ChinaPraise3 therefore shows praise3 of the zh-CHS file.
        GameObject* go = UiRect(world, prefix + std::to_string(i), parent, kPraisePosition, kPraiseSize);
        // A thick rim keeps the gold words readable over the warm floor.
        UiStandOut(UiCaption(world, go->transform, kPraiseFont, TextOf(culture, "praise" + std::to_string(i)),
                             kPraiseColour),
                   9);
        Pop(go, 0.35f);
        go->SetActive(false);
        list.emplace_back(go);
    }
    return list;
}

// Builds one hidden title that pops in, stays and shrinks away. The three times add up to 2.7, of
// which 2.0 is spent at rest.
GameObject* JuiceTitle(World& world, Transform* parent, const std::string& name, const std::string& text) {
    GameObject* go = UiRect(world, name, parent, kJuicePosition, kPraiseSize);
    UiStandOut(UiCaption(world, go->transform, kJuiceFont, text, kJuiceColour), 8);
    auto* pop = go->AddComponent<PopAndGone>();
    pop->popEase = Ease::OutBack;
    pop->goneEase = Ease::InBack;
    pop->popTime = 0.4f;
    pop->stayTime = 2.0f;
    pop->goneTime = 0.3f;
    go->SetActive(false);
    return go;
}

// The lambda captures nothing, so the template can outlive BuildParticles. Each run makes a new
// object, while the mesh is shared through KeyMesh.
Template KeyTemplate() {
    return Template("FlyingKey", [](World& w, Transform* parent) {
        GameObject* key = MeshObject(w, "FlyingKey", parent, KeyMesh(), ColorMaterial(kGold));
        key->transform->SetLocalScale(kKeyScale);
        return key;
    });
}

// The name is both the object's name and the key for the clip lookup, so its spelling has to match
// the sound bank, odd spellings included. The music flag sets looping and the start flag together.
AudioRef Sound(World& world, Transform* parent, const std::string& name, bool music = false) {
    GameObject* go = world.CreateGameObject(name, parent);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = SoundBank::ClipFor(name);
    source->loop = music;
    auto* sound = go->AddComponent<AudioObject>();
    sound->aSource = source;
    sound->startAtBegining = music;
    return sound;
}
}  // namespace

std::shared_ptr<Mesh> KeyMesh() {
    // A weak pointer lets users share one mesh without keeping it alive. Once the last of them
    // lets go, lock() returns null and the next call builds the mesh again.
    static std::weak_ptr<Mesh> cache;
    if (auto mesh = cache.lock()) return mesh;
    MeshBuilder b;
    // Bow, shaft and two teeth, lying in the xy plane so the camera sees its outline.
    b.AddTorus(0.18f, 0.06f, {.offset = {0, 0.3f, 0}, .rotation = {90, 0, 0}});
    b.AddCylinder(0.05f, 0.5f, {.offset = {0, -0.05f, 0}});
    // Both teeth begin inside the shaft and stick out toward +x, the lower one further than the
    // upper one, which gives the key its one-sided bit.
    b.AddBox({0.14f, 0.06f, 0.06f}, {.offset = {0.08f, -0.22f, 0}});
    b.AddBox({0.1f, 0.06f, 0.06f}, {.offset = {0.06f, -0.1f, 0}});
    auto mesh = b.Build("key");
    // The cache does not own the mesh, so the returned pointer has to be kept for it to survive.
    cache = mesh;
    return mesh;
}

ParticleManager* BuildParticles(World& world, Transform* uiLayer) {
    GameObject* go = world.CreateGameObject("ParticleManager");
    auto* pm = go->AddComponent<ParticleManager>();
    Transform* root = go->transform;

    pm->bombParticle = Burst(world, "BombParticle", root, kOverArea, kFlame, 60, 9, 0.5f, 0.9f, 0.6f);
    // Smoke is a child of the bomb burst and moves with it. No manager field refers to it, so it
    // is reached through its parent; the stars below are attached in the same way.
    Burst(world, "Smoke", pm->bombParticle->transform, {}, {0.4f, 0.4f, 0.4f, 0.7f}, 25, 3, 0.9f, 1.4f,
          -0.1f);
    pm->boxCompleteParticle = Burst(world, "BoxCompleteParticle", root, kBoxRow, kConfetti, 40, 7, 0.25f);
    Burst(world, "Stars", pm->boxCompleteParticle->transform, {}, kGold, 15, 5, 0.35f);
    pm->moneyParticle = Burst(world, "MoneyParticle", root, kNearTopBar, kGold, 30, 5, 0.3f, 1.0f, 1.5f);
    pm->handParticle = Burst(world, "HandParticle", root, kOverArea, kHandGlow, 20, 3, 0.3f, 0.6f, 0.3f);
    pm->sparkParticle = Spray(world, "SparkParticle", root, kOverArea, kSparkle, 25, 0.6f, 0.15f, 1.5f);
    pm->moneyCamParticle =
        Burst(world, "MoneyCamParticle", root, kNearTopBar, kGold, 45, 6, 0.25f, 1.1f, 1.2f);
    pm->keyParticle = Burst(world, "KeyParticle", root, kOverArea, kGold, 25, 4, 0.3f, 0.7f, 0.4f);
    // Keys are kept as a template rather than a finished object, so they can be made when needed.
    pm->keyParticleTemplate = KeyTemplate();

    GameObject* holder = UiRect(world, "TextHolder", uiLayer, {0, 0}, kFloatingSize);
    auto* pop = holder->AddComponent<PopAndGone>();
    pop->popEase = Ease::OutBack;
    pop->goneEase = Ease::InBack;
    pop->popTime = 0.3f;
    pop->stayTime = 2.0f;
    pop->goneTime = 0.25f;
    // The caption starts empty. The manager receives the text and its holder separately, because
    // the words belong to the caption while the pop animation and the visibility belong to the
    // holder.
    pm->textParticle = UiCaption(world, holder->transform, kFloatingFont, "", glm::vec4(1.0f));
    UiStandOut(pm->textParticle.get(), 6);
    holder->SetActive(false);
    pm->textHolder = holder;

    // The culture strings are also file names, i18n/en.json and i18n/zh-CHS.json, so they must
    // change together with the files.
    pm->texts = PraiseTexts(world, uiLayer, "en", "Praise");
    pm->chinaTexts = PraiseTexts(world, uiLayer, "zh-CHS", "ChinaPraise");
    // Index 0 is the English title and index 1 the Chinese one; code that picks by index depends
    // on this order.
    pm->juicyMixGraphics = {JuiceTitle(world, uiLayer, "JuicyMix", TextOf("en", "juicyMix")),
                            JuiceTitle(world, uiLayer, "JuicyMixChina", TextOf("zh-CHS", "juicyMix"))};
    return pm;
}

AudioManager* BuildAudio(World& world) {
    GameObject* go = world.CreateGameObject("AudioManager");
    auto* am = go->AddComponent<AudioManager>();
    Transform* root = go->transform;
    am->buttonSFX = Sound(world, root, "buttonSFX");
    am->instantitateSFX = Sound(world, root, "instantitateSFX");
    am->boxCompleteSFX = Sound(world, root, "boxCompleteSFX");
    am->bombSparkleSFX = Sound(world, root, "bombSparkleSFX");
    am->bombExplodeSFX = Sound(world, root, "bombExplodeSFX");
    am->completeSFX = Sound(world, root, "completeSFX");
    am->wrongSFX = Sound(world, root, "wrongSFX");
    am->correctSFX = Sound(world, root, "correctSFX");
    am->failedSFX = Sound(world, root, "failedSFX");
    am->magnetSFX = Sound(world, root, "magnetSFX");
    am->moneySFX = Sound(world, root, "moneySFX");
    am->bonusTimeSFX = Sound(world, root, "bonusTimeSFX");
    am->wooshSFX = Sound(world, root, "wooshSFX");
    // The one sound built as music: it loops and has its start flag set, unlike the effects above.
    am->bgm = Sound(world, root, "bgm", true);
    return am;
}

void BuildFeedback(World& world, Transform* uiLayer) {
    // The returned managers are not needed here, since their objects belong to the world. The UI
    // layer must exist before this call, as the texts are attached to it.
    BuildParticles(world, uiLayer);
    BuildAudio(world);
    world.CreateGameObject("VibrationManager")->AddComponent<VibrationManager>();
}

}  // namespace content
