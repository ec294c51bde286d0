#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/bot/AutoplayBot.h"
#include "app/run/WebProbe.h"
#include "level/BoxScript.h"
#include "level/CatchObject.h"
#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/WindowManager.h"
#include "state/GameMaster.h"

// The sound device's state: 0 none, 1 suspended, 2 running (web/library_quorvel.js).
extern "C" int quorvel_sound_state();

namespace {

// Drawable pixels with y up → CSS pixels with y down.
nlohmann::json ToPage(glm::vec2 screen) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double w = Input::screenWidth(), h = Input::screenHeight();
    const double sx = w > 0 ? cssWidth / w : 1.0, sy = h > 0 ? cssHeight / h : 1.0;
    return {static_cast<double>(screen.x) * sx, (h - static_cast<double>(screen.y)) * sy};
}

// Whether a tween moves, turns or scales this transform or one it hangs under: a control or box still
// arriving, for a test that photographs it once it is in place.
bool Tweened(const TweenManager& tweens, const Transform* t) {
    for (; t; t = t->parent())
        if (tweens.IsTweening(t)) return true;
    return false;
}

}  // namespace

std::string WebProbe::State() {
    nlohmann::json state;
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return "{}";
    state["time"] = Time::timeAsDouble;
    state["frame"] = Time::frameCount;
    state["level"] = GameMaster::level;
    LevelController* lc = LevelController::_Instance.get();
    state["gameStarted"] = lc && lc->isGameStarted;
    WindowManager* wm = WindowManager::_Instance.get();
    state["windowOpen"] = wm && wm->isWindowOpen;
    state["startPanel"] = wm && wm->startPanel && wm->startPanel->activeInHierarchy();

    nlohmann::json texts = nlohmann::json::array();
    for (Text* t : engine->world().FindObjectsOfType<Text>())
        if (t->gameObject->activeInHierarchy() && !t->text.empty()) texts.push_back(t->text);
    state["texts"] = texts;

    nlohmann::json buttons = nlohmann::json::object();
    nlohmann::json moving = nlohmann::json::array();
    for (Button* b : engine->world().FindObjectsOfType<Button>()) {
        if (!b->interactable || !b->gameObject->activeInHierarchy()) continue;
        auto* rect = dynamic_cast<RectTransform*>(b->transform);
        Canvas* canvas = rect ? Canvas::Of(*rect) : nullptr;
        if (!canvas) continue;
        canvas->UpdateLayout();
        const auto corners = canvas->ScreenCorners(*rect);
        buttons[b->gameObject->name] = ToPage((corners[0] + corners[2]) * 0.5f);
        if (Tweened(engine->tweens(), b->transform)) moving.push_back(b->gameObject->name);
    }
    state["buttons"] = buttons;
    // The buttons above still on their way in (or pulsing).
    state["movingButtons"] = moving;

    CatchObject* catcher = engine->world().FindObjectOfType<CatchObject>();
    static const char* const kSound[] = {"none", "suspended", "running"};
    state["sound"] = kSound[std::clamp(quorvel_sound_state(), 0, 2)];

    state["carrying"] = nullptr;
    if (catcher && catcher->currentObj) {
        const glm::vec3 p = catcher->currentObj->transform->position();
        state["carrying"] = {p.x, p.y, p.z};
    }
    state["touches"] = Input::touchCount();
    state["pointerHeld"] = Input::GetMouseButton(0);

    int placed = 0;
    nlohmann::json boxes = nlohmann::json::array();
    if (lc)
        for (const auto& box : lc->boxes) {
            if (!box) continue;
            // Sliding into the row, its sign popping up or its lid opening.
            const bool boxMoving =
                Tweened(engine->tweens(), box->transform) ||
                (box->info && Tweened(engine->tweens(), box->info->transform)) ||
                (box->lid && box->lid->activeSelf() && Tweened(engine->tweens(), box->lid->transform));
            boxes.push_back({{"count", box->currentCount}, {"max", box->maxCount}, {"moving", boxMoving}});
            placed += box->currentCount;
        }
    state["boxes"] = boxes;
    state["placed"] = placed;

    // A bot of its own that only suggests: it never posts input.
    AutoplayBot adviser([](const std::string&) {});
    glm::vec2 pick, drop;
    if (adviser.SuggestMove(pick, drop))
        state["move"] = {{"pick", ToPage(pick)}, {"drop", ToPage(drop)}};
    else
        state["move"] = nullptr;
    return state.dump();
}

namespace {
struct FrameRecord {
    float total, input, fixedSteps, update, render;
    int steps;
};
// Frames whose game time stood still (an ad on the screen holds the time scale at 0) are counted
// apart: they step no physics and are no frame of the level's play.
size_t gStillFrames = 0;
// The frames since the last reset, at most a few minutes' worth.
constexpr size_t kMaxFrames = 1 << 15;
std::vector<FrameRecord>& Frames() {
    static std::vector<FrameRecord> frames;
    return frames;
}

nlohmann::json Summary(std::vector<float> times) {
    if (times.empty()) return nlohmann::json::object();
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) {
        return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))];
    };
    double sum = 0;
    for (const float t : times) sum += t;
    return {{"median", at(0.5)},
            {"p99", at(0.99)},
            {"max", times.back()},
            {"mean", sum / static_cast<double>(times.size())}};
}
}  // namespace

void WebProbe::FrameTook(double milliseconds, const Engine::FrameSplit& split) {
    if (Time::deltaTime <= 0) {
        ++gStillFrames;
        return;
    }
    std::vector<FrameRecord>& frames = Frames();
    if (frames.size() < kMaxFrames)
        frames.push_back({static_cast<float>(milliseconds), static_cast<float>(split.input),
                          static_cast<float>(split.fixedSteps), static_cast<float>(split.update),
                          static_cast<float>(split.render), split.steps});
}

std::string WebProbe::FrameStats(bool reset) {
    const std::vector<FrameRecord> frames = Frames();
    const size_t still = gStillFrames;
    if (reset) {
        Frames().clear();
        gStillFrames = 0;
    }
    const auto part = [&](auto of) {
        std::vector<float> times;
        times.reserve(frames.size());
        for (const FrameRecord& f : frames) times.push_back(of(f));
        return Summary(std::move(times));
    };
    nlohmann::json stats = part([](const FrameRecord& f) { return f.total; });
    stats["frames"] = frames.size();
    stats["stillFrames"] = still;
    stats["input"] = part([](const FrameRecord& f) { return f.input; });
    stats["fixedSteps"] = part([](const FrameRecord& f) { return f.fixedSteps; });
    stats["update"] = part([](const FrameRecord& f) { return f.update; });
    stats["render"] = part([](const FrameRecord& f) { return f.render; });
    stats["game"] = part([](const FrameRecord& f) { return f.total - f.input; });
    nlohmann::json steps = nlohmann::json::object();
    for (const FrameRecord& f : frames) {
        const std::string key = std::to_string(f.steps);
        steps[key] = steps.value(key, 0) + 1;
    }
    stats["steps"] = steps;
    return stats.dump();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvel_frame_stats(int reset) {
    static std::string text;
    text = WebProbe::FrameStats(reset != 0);
    return text.c_str();
}

// Called by the tests through Module.ccall; the text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvel_probe() {
    static std::string text;
    text = WebProbe::State();
    return text.c_str();
}
