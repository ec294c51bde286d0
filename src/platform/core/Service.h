#pragma once
// The game's services are singletons held by weak handle (`AudioManager::_Instance`). A scene may lack
// any of them — a test builds only what it needs, and a service dies with its scene — and then whatever
// would use it is skipped. These helpers are the one place that says so, and the one place where a
// service that outlives its scene claims its handle.
//
//   IfPresent(ParticleManager::_Instance, &ParticleManager::PlayMoneyParticle);
//   const bool open = PresentOr(WindowManager::_Instance, false, &WindowManager::isWindowOpen);
//
// The action is a member function (with its arguments), a data member, or a callable taking the service.
// Arguments are evaluated either way, so they must not be what the presence protects.

#include <functional>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

// Applies `action` to the service when the scene has one.
template <class T, class Action, class... Args>
void IfPresent(const Ref<T>& service, Action&& action, Args&&... args) {
    if (T* s = service.get()) std::invoke(std::forward<Action>(action), *s, std::forward<Args>(args)...);
}

// What `read` gives of the service, or `absent` when the scene has none.
template <class T, class R, class Read, class... Args>
R PresentOr(const Ref<T>& service, R absent, Read&& read, Args&&... args) {
    if (T* s = service.get()) return std::invoke(std::forward<Read>(read), *s, std::forward<Args>(args)...);
    return absent;
}

// The Awake of a service that outlives its scene: the first one becomes the service and is kept across
// scene loads; a later copy (its scene loaded again) destroys its own object at the end of the frame.
// False for such a copy.
template <class T>
bool KeepFirst(Ref<T>& instance, T& self) {
    if (!instance) {
        instance = &self;
        self.gameObject->dontDestroyOnLoad = true;
        return true;
    }
    if (instance.get() == &self) return true;
    self.gameObject->world().Destroy(self.gameObject);
    return false;
}
