/*
 * Runs tweens from creation to removal. A function in the tween namespace asks the current
 * Engine's TweenManager for a tween, the chained setters adjust it, and Update moves it on. Step
 * turns elapsed time into a pass and a position within it, eases that, and hands the factor to the
 * tween's apply function, which writes to the target. Finishing and killing only set flags; Update
 * erases flagged tweens after its pass, so a setter may start or kill tweens during it. A returned
 * Tween reference is valid only until its tween is erased.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/loop/Engine.h"
#include "platform/replay/StateHasher.h"
#include "platform/time/Time.h"

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetEase(Ease value) {
    ease_ = value;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Zero passes counts as one, so a tween that begins always plays at least once.
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> action) {
    onComplete_ = std::move(action);
    return *this;
}
Tween& Tween::SetId(std::string value) {
    id_ = std::move(value);
    return *this;
}
Tween& Tween::SetUnscaled(bool value) {
    unscaled_ = value;
    return *this;
}

// target_ tells whether the target still exists, while key_ is a plain address used only for
// comparison. Each tween has its own allocation, so the returned reference survives growth of the
// list.
Tween& TweenManager::Create(Object* target, float duration) {
    auto t = std::make_unique<Tween>();
    t->target_ = Ref<Object>(target);
    t->key_ = target;
    t->duration_ = std::max(0.0f, duration);
    t->createdFrame_ = Time::frameCount;
    Tween& ref = *t;
    tweens_.push_back(std::move(t));
    return ref;
}

// Returns true when the tween has finished (and its completion action should run).
bool TweenManager::Step(Tween& t, double delta) {
    // elapsed_ counts the delay too; the time actually played is what exceeds delay_.
    t.elapsed_ += delta;
    if (t.elapsed_ < t.delay_) return false;
    // The start value is read here and not at creation, so a delayed tween picks up wherever the
    // target has got to by then.
    if (!t.begun_) {
        t.begun_ = true;
        if (t.begin_) t.begin_();
    }
    const double played = t.elapsed_ - t.delay_;
    // Avoids dividing by zero below. Such a tween jumps to its end value and finishes at once,
    // even when set to loop forever.
    if (t.duration_ <= 0) {
        t.apply_(Evaluate(t.ease_, 1));
        return true;
    }
    const double passes = played / t.duration_;
    const bool forever = t.loops_ < 0;
    if (!forever && passes >= t.loops_) {
        // An even number of yoyo passes finishes back at the start, so the last write uses factor
        // 0. Writing the exact end also hides any overshoot of the last frame's delta.
        const bool endsBackward = t.loopType_ == LoopType::Yoyo && t.loops_ % 2 == 0;
        t.apply_(Evaluate(t.ease_, endsBackward ? 0.0f : 1.0f));
        return true;
    }
    // With duration 2, delay 0.5 and elapsed 4, played is 3.5 and passes is 1.75, so this is pass
    // 1 at u = 0.75. Yoyo plays that pass backward and eases 0.25 instead.
    const long pass = static_cast<long>(std::floor(passes));
    const float u = static_cast<float>(passes - static_cast<double>(pass));
    const bool backward = t.loopType_ == LoopType::Yoyo && pass % 2 == 1;
    t.apply_(Evaluate(t.ease_, backward ? 1 - u : u));
    return false;
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    // Tweens added by a setter during the pass lie beyond this count and wait for the next Update.
    // Indexing stays valid when the vector reallocates, as iterators would not.
    const size_t count = tweens_.size();
    std::vector<std::function<void()>> completions;
    for (size_t i = 0; i < count; ++i) {
        Tween& t = *tweens_[i];
        if (t.killed_ || t.finished_) continue;
        // Checked before each step because the getters and setters may hold a raw pointer to the
        // target. The completion action is dropped.
        if (!t.target_) {
            t.killed_ = true;
            continue;
        }
        double delta = t.unscaled_ ? unscaledDelta : scaledDelta;
        // A tween made earlier in this frame (in Update or a routine) starts at this frame's time; the
        // frame's delta happened before it existed. Otherwise it would run one frame ahead of a Wait
        // of the same length started beside it.
        if (!t.stepped_) {
            // Only the first step may be zeroed. A tween made after this pass takes its first step
            // once frameCount has moved on, and so gets the full delta.
            t.stepped_ = true;
            if (t.createdFrame_ == Time::frameCount) delta = 0;
        }
        if (Step(t, delta)) {
            t.finished_ = true;
            // Moved out because the erase below destroys the tween before its action runs.
            if (t.onComplete_) completions.push_back(std::move(t.onComplete_));
        }
    }
    // Keeps the remaining tweens in creation order, which Hash relies on.
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->killed_ || t->finished_; });
    // Completion actions run after the pass, so they may start or kill tweens freely.
    for (auto& action : completions) action();
}

// Only marks the tweens, so a setter may call it in the middle of Update. Those already finished
// or killed are not counted.
int TweenManager::Kill(const Object* target) {
    int n = 0;
    for (auto& t : tweens_)
        if (t->key_ == target && !t->killed_ && !t->finished_) {
            t->killed_ = true;
            ++n;
        }
    return n;
}

// Ids need not be unique; every live tween with a matching one is stopped.
int TweenManager::KillById(const std::string& id) {
    int n = 0;
    for (auto& t : tweens_)
        if (t->id_ == id && !t->killed_ && !t->finished_) {
            t->killed_ = true;
            ++n;
        }
    return n;
}

bool TweenManager::IsTweening(const Object* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return t->key_ == target && t->active(); });
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->active(); }));
}

namespace tween {
namespace {
TweenManager& M() {
    return Engine::Current().tweens();
}
auto LerpVec3 = [](const glm::vec3& a, const glm::vec3& b, float k) { return a + (b - a) * k; };
}  // namespace

// Works in world space, reading the position afresh when the tween begins; the end stays a fixed
// world point even if the parent moves.
Tween& Move(Transform* target, glm::vec3 end, float duration) {
    return M().To<glm::vec3>(
        target, [target] { return target->position(); },
        [target](const glm::vec3& v) { target->SetPosition(v); }, end, duration, LerpVec3);
}

Tween& LocalMove(Transform* target, glm::vec3 end, float duration) {
    return M().To<glm::vec3>(
        target, [target] { return target->localPosition(); },
        [target](const glm::vec3& v) { target->SetLocalPosition(v); }, end, duration, LerpVec3);
}

Tween& LocalRotate(Transform* target, glm::quat end, float duration) {
    return M().To<glm::quat>(
        target, [target] { return target->localRotation(); },
        [target](const glm::quat& q) { target->SetLocalRotation(q); }, end, duration,
        [](const glm::quat& a, const glm::quat& b, float k) { return glm::slerp(a, b, k); });
}

// The angles become one orientation, so whole turns are lost: an end a full turn away from the
// start produces no spin.
Tween& LocalRotate(Transform* target, glm::vec3 endEuler, float duration) {
    return LocalRotate(target, Transform::Euler(endEuler), duration);
}

Tween& Rotate(Transform* target, glm::vec3 endEuler, float duration) {
    return M().To<glm::quat>(
        target, [target] { return target->rotation(); },
        [target](const glm::quat& q) { target->SetRotation(q); }, Transform::Euler(endEuler), duration,
        [](const glm::quat& a, const glm::quat& b, float k) { return glm::slerp(a, b, k); });
}

Tween& Scale(Transform* target, glm::vec3 end, float duration) {
    return M().To<glm::vec3>(
        target, [target] { return target->localScale(); },
        [target](const glm::vec3& v) { target->SetLocalScale(v); }, end, duration, LerpVec3);
}

Tween& Scale(Transform* target, float uniform, float duration) {
    return Scale(target, glm::vec3(uniform), duration);
}

// The target only sets the tween's lifetime and the key for Kill; get and set may reach any value,
// but whatever they capture must live as long as the target.
Tween& Float(Object* target, std::function<float()> get, std::function<void(float)> set, float end,
             float duration) {
    return M().To<float>(
        target, std::move(get), [set](const float& v) { set(v); }, end, duration,
        [](const float& a, const float& b, float k) { return a + (b - a) * k; });
}

Tween& Vec2(Object* target, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 end,
            float duration) {
    return M().To<glm::vec2>(
        target, std::move(get), [set](const glm::vec2& v) { set(v); }, end, duration,
        [](const glm::vec2& a, const glm::vec2& b, float k) { return a + (b - a) * k; });
}

Tween& Vec3(Object* target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end,
            float duration) {
    return M().To<glm::vec3>(
        target, std::move(get), [set](const glm::vec3& v) { set(v); }, end, duration, LerpVec3);
}

int Kill(const Object* target) {
    return M().Kill(target);
}
int Kill(const std::string& id) {
    return M().KillById(id);
}
}  // namespace tween

void TweenManager::Hash(StateHasher& into) const {
    for (const auto& t : tweens_) {
        // Leaves out tweens that are flagged but not yet erased, and guarantees a live target for
        // the dereferences below.
        if (!t->active()) continue;
        const Object* target = t->target_.get();
        const auto* component = dynamic_cast<const Component*>(target);
        // A component is identified by its object's name; any other target by its own.
        into.Add(component && component->gameObject ? component->gameObject->name : target->name);
        into.Add(t->elapsed_);
        into.Add(t->duration_);
        into.Add(t->delay_);
        into.Add(t->ease_);
        into.Add(t->loops_);
        into.Add(t->begun_);
        into.Add(t->unscaled_);
    }
}
