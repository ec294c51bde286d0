/*
 * Ties the shared life record to the object's lifetime, so Refs read null afterwards.
 */
#include "platform/core/Object.h"

Object::Object() : life_(std::make_shared<detail::Life>()) {
    life_->object = this;
}

Object::~Object() {
    life_->object = nullptr;
}
