/*
 * Keeps local values as the only stored pose and derives world values by walking up the parents on
 * each call. World setters convert into the parent's space and go through the local setters, which
 * count the change and then call OnTransformChanged. Parent and child links are kept in step on
 * both sides, and reparenting also reports a change of active state.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/GameObject.h"

glm::quat Transform::Euler(glm::vec3 d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: z, then x, then y. ToEuler relies on this order.
    return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(glm::quat q) {
    // R = Ry * Rx * Rz; read the angles back from its matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    const float r12 = m[2][1];
    // cos(x) from the two entries it scales, so x stays exact right up to the pole; asin alone loses
    // a degree of x (and all of z) near ±90.
    const float cosX = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    // r12 is -sin(x) and cosX is never negative, so x lands in -90..90 before wrapping. Euler
    // (100, 0, 0) therefore reads back as (80, 180, 180), the same rotation.
    const float x = std::atan2(-r12, cosX);
    float y, z;
    // Within about 0.006 degrees of the pole the entries used for y and z are too close to zero to
    // give an angle.
    if (cosX > 1e-4f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only y ± z is defined; put it all in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    // Wraps into 0..360: -30 becomes 330, while -0.0001 would become 359.9999 and snaps to 0
    // instead.
    for (int i = 0; i < 3; ++i) {
        deg[i] = std::fmod(deg[i], 360.0f);
        if (deg[i] < 0) deg[i] += 360.0f;
        if (deg[i] >= 359.9995f) deg[i] = 0;
    }
    return deg;
}

void Transform::SetLocalPosition(glm::vec3 value) {
    localPosition_ = value;
    ++version_;
    ++changeCount_;
    OnTransformChanged();
}

void Transform::SetLocalRotation(glm::quat value) {
    // Kept at unit length, which the matrix and inverse computations count on.
    localRotation_ = glm::normalize(value);
    ++version_;
    ++changeCount_;
    OnTransformChanged();
}

void Transform::SetLocalScale(glm::vec3 value) {
    localScale_ = value;
    ++version_;
    ++changeCount_;
    OnTransformChanged();
}

glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(Euler(degrees));
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Scale applies first, then rotation, then translation; the parent's matrix is applied after
    // all three.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    // Needs a non-zero scale on every axis up the chain, or there is no inverse.
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 value) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(value) : value);
}

glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(glm::quat value) {
    // Solves parent * local = value. With the parent at 30 degrees about y and 90 wanted, local
    // becomes 60.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * value : value);
}

glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(Euler(degrees));
}

glm::vec3 Transform::lossyScale() const {
    // Multiplies axis by axis and ignores rotation, so it is only approximate under a rotated,
    // unevenly scaled parent.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    assert((!newParent || !newParent->IsChildOf(this)) &&
           "SetParent would make a transform its own ancestor");
    // World values have to be read before the links change, as they are computed through the old
    // parent.
    const bool wasActive = gameObject->activeInHierarchy();
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // Writes the fields directly, so the whole move counts as one change with one
        // OnTransformChanged.
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRot) : worldRot;
        // World scale 6 under a parent of scale 2 gives local 3; a zero parent axis gives 0 rather
        // than a division by zero.
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
        localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    ++version_;
    ++changeCount_;
    OnTransformChanged();
    const bool nowActive = gameObject->activeInHierarchy();
    if (wasActive != nowActive) gameObject->PropagateActive(nowActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    // Removed first, so index counts among the other siblings: in [A, B, C], moving A to 2 gives
    // [B, C, A].
    std::erase(v, this);
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Any index past the end is clamped to the end.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool Transform::IsChildOf(const Transform* other) const {
    // Starts at this transform, so it counts as its own child; the assert in SetParent relies on
    // that.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject->name != head) continue;
        if (slash == std::string::npos) return child;
        // Siblings may share a name: when the rest of the path fails under one, the next is tried.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}
