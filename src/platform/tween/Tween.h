#pragma once
// Tweens drive one property of one target toward an end value on scaled game time:
//   tween::LocalMove(box->transform, end, 1).SetDelay(0.5f).SetEase(Ease::OutSine).OnComplete([]{...});
// The start value is read when the tween begins, after its delay. A tween whose target is destroyed ends
// quietly; Kill stops every tween of a target without running completion actions.

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

class StateHasher;
class Transform;

enum class LoopType { Restart, Yoyo };

class Tween {
public:
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease value);
    // loops: how many times it plays; -1 forever. Yoyo plays every second pass backward.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> action);
    Tween& SetId(std::string value);
    // Advance on unscaled time (keeps running while the time scale is 0).
    Tween& SetUnscaled(bool value = true);

    bool active() const { return !finished_ && !killed_ && target_; }
    const std::string& id() const { return id_; }

private:
    friend class TweenManager;
    Ref<Object> target_;
    const Object* key_ = nullptr;
    std::string id_;
    float duration_ = 0;
    float delay_ = 0;
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    std::function<void()> onComplete_;
    std::function<void()> begin_;
    std::function<void(float)> apply_;
    double elapsed_ = 0;
    int createdFrame_ = 0;
    bool stepped_ = false;
    bool begun_ = false;
    bool finished_ = false;
    bool killed_ = false;
};

class TweenManager {
public:
    // Generic: `get` reads the start value when the tween begins, `set` writes each step.
    template <class T, class Lerp>
    Tween& To(Object* target, std::function<T()> get, std::function<void(const T&)> set, T end,
              float duration, Lerp lerp) {
        Tween& t = Create(target, duration);
        auto start = std::make_shared<T>();
        t.begin_ = [get, start] { *start = get(); };
        t.apply_ = [set, start, end, lerp](float k) { set(lerp(*start, end, k)); };
        return t;
    }

    void Update(float scaledDelta, float unscaledDelta);
    // Stops every tween on the target without completing it; returns how many.
    int Kill(const Object* target);
    int KillById(const std::string& id);
    bool IsTweening(const Object* target) const;
    int ActiveCount() const;
    // Every running tween in creation order: its target's object name, how far it has played, its
    // duration, delay, ease and loops. Not its id, which may be made from an address.
    void Hash(StateHasher& into) const;
    void Clear() { tweens_.clear(); }

private:
    Tween& Create(Object* target, float duration);
    bool Step(Tween& t, double delta);
    std::vector<std::unique_ptr<Tween>> tweens_;
};

namespace tween {
Tween& Move(Transform* target, glm::vec3 end, float duration);
Tween& LocalMove(Transform* target, glm::vec3 end, float duration);
// Turns from the start orientation to the end one the short way.
Tween& LocalRotate(Transform* target, glm::vec3 endEuler, float duration);
Tween& LocalRotate(Transform* target, glm::quat end, float duration);
Tween& Rotate(Transform* target, glm::vec3 endEuler, float duration);
Tween& Scale(Transform* target, float uniform, float duration);
Tween& Scale(Transform* target, glm::vec3 end, float duration);
Tween& Float(Object* target, std::function<float()> get, std::function<void(float)> set, float end,
             float duration);
Tween& Vec2(Object* target, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 end,
            float duration);
Tween& Vec3(Object* target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end,
            float duration);
int Kill(const Object* target);
int Kill(const std::string& id);
}  // namespace tween
