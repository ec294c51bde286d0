#pragma once
// Base of everything that lives in the scene and may be destroyed: game objects and their components.

#include <memory>
#include <string>

class Object;

namespace detail {
// Shared between an object and every handle to it; the object clears it as it dies.
struct Life {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    // True once Destroy was asked for; the object still exists until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

    const std::shared_ptr<detail::Life>& life() const { return life_; }

private:
    friend class World;
    std::shared_ptr<detail::Life> life_;
    bool destroyRequested_ = false;
};
