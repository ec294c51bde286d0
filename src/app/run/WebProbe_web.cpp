/*
 * Gives the page's scripts a JSON view of the running game and of its frame times. State reads the
 * current engine's world and the level and window singletons afresh at each call, and turns screen
 * points into page points. FrameTook fills a shared list that FrameStats summarises and can empty.
 * The exported C functions at the end hand both texts to JavaScript.
 */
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
    // A screen without size falls back to a scale of 1 instead of dividing by zero. With a
    // 1600x1200 screen on an 800x600 canvas, the point (400, 300) becomes (200, 450): y is flipped
    // in drawable pixels first, then scaled.
    const double sx = w > 0 ? cssWidth / w : 1.0, sy = h > 0 ? cssHeight / h : 1.0;
    return {static_cast<double>(screen.x) * sx, (h - static_cast<double>(screen.y)) * sy};
}

}  // namespace

std::string WebProbe::State() {
    nlohmann::json state;
    Engine* engine = Engine::CurrentOrNull();
    // Without an engine the object has no fields at all, so a reader must be ready for missing
    // keys.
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
    for (Button* b : engine->world().FindObjectsOfType<Button>()) {
        if (!b->interactable || !b->gameObject->activeInHierarchy()) continue;
        auto* rect = dynamic_cast<RectTransform*>(b->transform);
        Canvas* canvas = rect ? Canvas::Of(*rect) : nullptr;
        if (!canvas) continue;
        // The layout is brought up to date before the corners are read, so the point matches the
        // button's present place.
        canvas->UpdateLayout();
        const auto corners = canvas->ScreenCorners(*rect);
        // Buttons are keyed by object name: when two usable ones share a name, the one found later
        // replaces the earlier.
        buttons[b->gameObject->name] = ToPage((corners[0] + corners[2]) * 0.5f);
    }
    state["buttons"] = buttons;

    CatchObject* catcher = engine->world().FindObjectOfType<CatchObject>();
    static const char* const kSound[] = {"none", "suspended", "running"};
    // The clamp keeps an unexpected state from indexing outside the three names.
    state["sound"] = kSound[std::clamp(quorvel_sound_state(), 0, 2)];

    // Null is set first, so the key is present even when nothing is carried.
    state["carrying"] = nullptr;
    if (catcher && catcher->currentObj) {
        const glm::vec3 p = catcher->currentObj->transform->position();
        state["carrying"] = {p.x, p.y, p.z};
    }
    state["touches"] = Input::touchCount();
    state["pointerHeld"] = Input::GetMouseButton(0);

    // Sums the current counts over all boxes; it stays 0, with an empty list, when there is no
    // level controller.
    int placed = 0;
    nlohmann::json boxes = nlohmann::json::array();
    if (lc)
        for (const auto& box : lc->boxes) {
            if (!box) continue;
            boxes.push_back({{"count", box->currentCount}, {"max", box->maxCount}});
            placed += box->currentCount;
        }
    state["boxes"] = boxes;
    state["placed"] = placed;

    // A bot of its own that only suggests: it never posts input.
    AutoplayBot adviser([](const std::string&) {});
    // Both points start without a value and are read only when SuggestMove returns true.
    glm::vec2 pick, drop;
    if (adviser.SuggestMove(pick, drop))
        state["move"] = {{"pick", ToPage(pick)}, {"drop", ToPage(drop)}};
    else
        state["move"] = nullptr;
    return state.dump();
}

namespace {
// The frames since the last reset, at most a few minutes' worth.
constexpr size_t kMaxFrames = 1 << 15;
std::vector<float>& FrameTimes() {
    static std::vector<float> times;
    return times;
}
}  // namespace

void WebProbe::FrameTook(double milliseconds) {
    std::vector<float>& times = FrameTimes();
    // Once the list is full, later frames are dropped, so the figures describe the earliest frames
    // after a reset.
    if (times.size() < kMaxFrames) times.push_back(static_cast<float>(milliseconds));
}

std::string WebProbe::FrameStats(bool reset) {
    // Works on a copy taken before the clear, so a reset still returns the figures of the frames
    // it discards, and sorting leaves the stored order alone.
    std::vector<float> times = FrameTimes();
    if (reset) FrameTimes().clear();
    nlohmann::json stats{{"frames", times.size()}};
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        const auto at = [&](double q) {
            // The index is cut down to a whole number, without interpolating: for 200 frames the
            // median is entry 99 (from 99.5) and p99 is entry 197 (from 197.01).
            return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))];
        };
        stats["median"] = at(0.5);
        stats["p99"] = at(0.99);
        stats["max"] = times.back();
    }
    return stats.dump();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvel_frame_stats(int reset) {
    // Static, so the returned pointer outlives the call; the next call overwrites the text.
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
