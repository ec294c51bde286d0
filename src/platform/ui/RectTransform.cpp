/*
 * Keeps two descriptions of an element in step: its layout values and the local position derived
 * from them. Setters store a value and call Apply, which computes the position from the parent's
 * rectangle and passes a changed size down to the children. OnTransformChanged goes the other way
 * and recovers anchoredPosition from a position written directly. The applying_ flag separates the
 * two directions, so a position set by the layout is not read back as an outside move.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"

void RectTransform::SetAnchorMin(glm::vec2 value) {
    anchorMin_ = value;
    Apply();
}

void RectTransform::SetAnchorMax(glm::vec2 value) {
    anchorMax_ = value;
    Apply();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Apply();
}

void RectTransform::SetPivot(glm::vec2 value) {
    pivot_ = value;
    Apply();
}

void RectTransform::SetAnchoredPosition(glm::vec2 value) {
    anchoredPosition_ = value;
    Apply();
}

void RectTransform::SetAnchoredPosition3D(glm::vec3 value) {
    anchoredPosition_ = {value.x, value.y};
    // Does the work of Apply itself, because Apply would keep the old z.
    const glm::vec2 p = AnchorReference() + anchoredPosition_;
    applying_ = true;
    SetLocalPosition({p, value.z});
    applying_ = false;
    ApplyChildrenIfResized();
}

void RectTransform::SetSizeDelta(glm::vec2 value) {
    sizeDelta_ = value;
    Apply();
}

void RectTransform::Stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    Apply();
}

Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    // Without a RectTransform parent the rectangle is empty, so anchors have no effect and the
    // size is sizeDelta alone.
    return {};
}

glm::vec2 RectTransform::AnchorReference() const {
    const Rect pr = ParentRect();
    const glm::vec2 aMin = pr.min() + anchorMin_ * pr.size;
    const glm::vec2 aMax = pr.min() + anchorMax_ * pr.size;
    // The pivot also picks the point between the anchors: across a parent from -200 to 200,
    // anchors 0 and 1 with pivot 0.25 give -100.
    return aMin + (aMax - aMin) * pivot_;
}

Rect RectTransform::rect() const {
    const Rect pr = ParentRect();
    // Computed afresh up the parent chain on each call. Anchors 0 and 1 in a parent 400 wide with
    // a sizeDelta of -20 give 380.
    const glm::vec2 size = (anchorMax_ - anchorMin_) * pr.size + sizeDelta_;
    return {-pivot_ * size, size};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const glm::mat4 m = localToWorldMatrix();
    auto at = [&](glm::vec2 p) { return glm::vec3(m * glm::vec4(p, 0, 1)); };
    return {at(r.min()), at({r.min().x, r.max().y}), at(r.max()), at({r.max().x, r.min().y})};
}

void RectTransform::Awake() {
    Apply();
}

void RectTransform::Apply() {
    const glm::vec2 p = AnchorReference() + anchoredPosition_;
    applying_ = true;
    SetLocalPosition({p, localPosition().z});
    applying_ = false;
    ApplyChildrenIfResized();
}

void RectTransform::ApplyChildrenIfResized() {
    // Children hang off this rectangle's size only; moving, turning or scaling it leaves their layout alone.
    const glm::vec2 size = rect().size;
    // Ends the cascade: a child whose own size stays the same does not lay out its children again.
    if (size == appliedSize_) return;
    appliedSize_ = size;
    for (Transform* child : children())
        if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->Apply();
}

void RectTransform::OnTransformChanged() {
    // Someone moved or reparented the element through the Transform interface: keep the layout values in
    // step, so the next layout change starts from where it now stands.
    if (applying_ || !gameObject) return;
    const glm::vec3 lp = localPosition();
    // Apply's sum solved for the offset: a local x of 30 with the anchor reference at -100 gives
    // 130.
    anchoredPosition_ = glm::vec2(lp) - AnchorReference();
    ApplyChildrenIfResized();
}
