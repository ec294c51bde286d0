/*
 * Keeps a list of objects moved to a shared layer and gives each its own layer back after the
 * throw. Gather makes the crowd, Join fills it, and Thrown starts the clock that Update runs on.
 * From then each Update measures the crowding with balls around the members, picks who leaves and
 * destroys the crowd's own object once the list is empty.
 */
#include "powerups/BombCrowd.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/time/Time.h"

namespace {
// How far an object's collider may reach past its drawn bounds (a hull's rounding, a primitive's fit).
constexpr float kColliderSlack = 0.05f;
// An object with nothing drawn is taken to be about this big.
constexpr float kUndrawnRadius = 0.5f;
}  // namespace

BombCrowd* BombCrowd::Gather(GameObject& near) {
    Physics::IgnoreLayerCollision(kLayer, kLayer);
    GameObject* go = near.world().CreateGameObject("BombCrowd", near.transform->parent());
    return go->AddComponent<BombCrowd>();
}

void BombCrowd::Join(GameObject& object) {
    // Join is called for the same objects every frame of the pull. Without this test a second call
    // would add a duplicate and record the crowd's layer as the object's own.
    if (object.layer == kLayer) return;
    Member m;
    m.object = &object;
    m.ownLayer = object.layer;
    m.radius = kUndrawnRadius;
    if (auto* mf = object.GetComponent<MeshFilter>(); mf && mf->sharedMesh) {
        const Bounds& b = mf->sharedMesh->bounds();
        m.centre = b.center();
        m.radius = glm::length(b.extents());
    }
    object.layer = kLayer;
    members_.push_back(m);
}

void BombCrowd::Thrown() {
    if (thrown_) return;
    thrown_ = true;
    // Fixed here, so that the shares are taken from the starting size and not from a shrinking
    // one.
    thrownCount_ = members_.size();
}

void BombCrowd::CountOverlaps() {
    balls_.clear();
    for (const Member& m : members_) {
        const Transform& t = *m.object->transform;
        // The largest axis keeps the ball around an unevenly scaled object, and the absolute value
        // copes with mirrored ones.
        const glm::vec3 s = glm::abs(t.lossyScale());
        balls_.push_back({t.TransformPoint(m.centre), m.radius * std::max({s.x, s.y, s.z}) + kColliderSlack});
    }
    overlaps_.assign(members_.size(), 0);
    for (size_t i = 0; i < balls_.size(); ++i)
        for (size_t j = i + 1; j < balls_.size(); ++j) {
            // Compares squares to spare a root: two balls of radius 0.55 reach 1.1, so centres 1.0
            // apart overlap, as 1.0 is less than 1.21.
            const float reach = balls_[i].radius + balls_[j].radius;
            const glm::vec3 d = balls_[i].centre - balls_[j].centre;
            if (glm::dot(d, d) < reach * reach) {
                ++overlaps_[i];
                ++overlaps_[j];
            }
        }
}

void BombCrowd::Update() {
    // Gone, or moved to another layer by someone else (a box that took it): no longer ours to give back.
    std::erase_if(members_, [](const Member& m) { return !m.object || m.object->layer != kLayer; });
    if (!thrown_) return;
    sinceThrow_ += Time::deltaTime;
    // The crowd thins evenly over the letting-go time.
    const float staying = std::max(0.0f, 1.0f - sinceThrow_ / kLetGoSeconds);
    // With 40 thrown, 0.25 s after the throw lets 20 stay, and from 0.5 s on none.
    const auto mayStay = static_cast<size_t>(staying * static_cast<float>(thrownCount_));
    CountOverlaps();
    order_.resize(members_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(),
                     [&](size_t a, size_t b) { return overlaps_[a] < overlaps_[b]; });
    leaving_.assign(members_.size(), 0);
    size_t remaining = members_.size();
    // Clear members come first in the order and leave whatever the quota. With 10 members, 2 of
    // them clear, and 6 allowed, those 2 go and then the 2 least crowded.
    for (size_t i : order_)
        if (overlaps_[i] == 0 || remaining > mayStay) {
            leaving_[i] = 1;
            --remaining;
        }
    // Closes the gaps in place, keeping the order of those who stay.
    size_t kept = 0;
    for (size_t i = 0; i < members_.size(); ++i) {
        if (leaving_[i])
            members_[i].object->layer = members_[i].ownLayer;
        else
            members_[kept++] = std::move(members_[i]);
    }
    members_.resize(kept);
    if (members_.empty()) ::Destroy(gameObject);
}
