#pragma once
// Position, rotation and scale relative to a parent. Euler angles are degrees, applied z, then x, then y;
// the world is left-handed with y up and z pointing away from the main camera.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override = default;

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 value);
    void SetLocalRotation(glm::quat value);
    void SetLocalScale(glm::vec3 value);

    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    void SetPosition(glm::vec3 value);
    glm::quat rotation() const;
    void SetRotation(glm::quat value);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 p) const;
    glm::vec3 InverseTransformPoint(glm::vec3 p) const;
    glm::vec3 TransformDirection(glm::vec3 d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

    Transform* parent() const { return parent_; }
    // With worldPositionStays the object keeps its world pose; otherwise its local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;
    // A direct child by name, or a path "a/b/c".
    Transform* Find(const std::string& path) const;

    // Bumped on every change of this transform's local values; physics uses it to notice teleports.
    unsigned version() const { return version_; }
    // Bumped on every change of any transform: equal counts mean nothing anywhere moved in between.
    static unsigned changeCount() { return changeCount_; }

    bool WantsUpdate() const override { return false; }

    static glm::quat Euler(glm::vec3 degrees);
    static glm::vec3 ToEuler(glm::quat q);

protected:
    virtual void OnTransformChanged() {}

private:
    friend class GameObject;
    friend class World;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    unsigned version_ = 0;
    static inline unsigned changeCount_ = 0;  // main thread only, as every transform
};
