// The physics world's trigger pairs: after each step, which colliders truly overlap each trigger, the
// enter, stay and exit events against the last step's pairs, and their delivery to both sides.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/detail/BodyRecord.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

using physics_detail::BodyRecord;
using physics_detail::RecordKind;

namespace {

// Destroying an object condemns its components too, so both marks are checked: a component may be
// unmarked itself while its object is already going.
bool Alive(Component& c) {
    return !c.destroyRequested() && !c.gameObject->destroyRequested();
}

}  // namespace

// For a compound the child index is also the collider index, because colliders are kept in child
// order. A lone shape, or an index out of range, falls back to the first collider; null comes back
// only for a record with no colliders.
Collider* PhysicsWorld::Impl::ColliderAt(const BodyRecord& r, int childIndex) const {
    if (r.colliders.empty()) return nullptr;
    if (r.compound && childIndex >= 0 && childIndex < static_cast<int>(r.colliders.size()))
        return r.colliders[static_cast<size_t>(childIndex)];
    return r.colliders[0];
}

// Non-convex shapes are left out, so `out` may end up empty. A part keeps its original child index
// even when an earlier child was skipped, since ColliderAt needs that number.
void PhysicsWorld::Impl::PartsOf(const BodyRecord& r, std::vector<Part>& out) {
    out.clear();
    const btTransform& pose = r.object->getWorldTransform();
    if (r.compound) {
        const auto* c = static_cast<const btCompoundShape*>(r.shape);
        for (int i = 0; i < c->getNumChildShapes(); ++i) {
            const btCollisionShape* child = c->getChildShape(i);
            if (child->isConvex())
                out.push_back({static_cast<const btConvexShape*>(child), pose * c->getChildTransform(i), i});
        }
    } else if (r.shape && r.shape->isConvex()) {
        out.push_back({static_cast<const btConvexShape*>(r.shape), pose, 0});
    }
}

void PhysicsWorld::Impl::OverlappingParts(const BodyRecord& trigger, const BodyRecord& other,
                                          std::vector<int>& children) {
    children.clear();
    PartsOf(trigger, triggerParts);
    // A compound must not take this shortcut: it reports child 0 alone, while each child of a
    // compound maps to its own collider.
    if (!other.compound && triggerParts.size() == 1 && HoldsBounds(triggerParts[0], *other.object)) {
        children.push_back(0);
        return;
    }
    PartsOf(other, otherParts);
    for (const Part& o : otherParts)
        for (const Part& t : triggerParts) {
            btGjkEpaSolver2::sResults result;
            const btVector3 guess = o.pose.getOrigin() - t.pose.getOrigin();
            // Distance measures the shapes without their margins (a sphere is all margin) and
            // answers false when even those cores intersect.
            if (!btGjkEpaSolver2::Distance(t.shape, t.pose, o.shape, o.pose, guess, result) ||
                result.distance <= t.shape->getMargin() + o.shape->getMargin()) {
                // Adding the margins back gives the real surfaces: two spheres of radius 0.5 with
                // centres 0.8 apart have cores 0.8 apart, and 0.8 <= 0.5 + 0.5 is an overlap.
                // Exact touching counts. The break lists a child once, however many trigger parts
                // it meets.
                children.push_back(o.index);
                break;
            }
        }
}

// True is proof of overlap, but false only means undecided, and the caller goes on to the GJK
// test.
bool PhysicsWorld::Impl::HoldsBounds(const Part& trigger, const btCollisionObject& o) {
    if (trigger.shape->getShapeType() != BOX_SHAPE_PROXYTYPE || !o.getBroadphaseHandle()) return false;
    const btVector3 half = static_cast<const btBoxShape*>(trigger.shape)->getHalfExtentsWithMargin();
    const btBroadphaseProxy& p = *o.getBroadphaseHandle();
    const btVector3 center = trigger.pose.invXform((p.m_aabbMin + p.m_aabbMax) * 0.5f);
    const btVector3 extent = (p.m_aabbMax - p.m_aabbMin) * 0.5f;
    // The absolute inverse rotation turns world half extents into the half extents of a box along
    // the trigger's own axes. For a trigger turned 45 degrees about z, extents (1, 1, 1) become
    // about (1.41, 1.41, 1), so a half size of 1.2 on x refuses even a centred object.
    const btMatrix3x3 toLocal = trigger.pose.getBasis().transpose().absolute();
    const btVector3 localExtent = toLocal * extent;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(center[i]) + localExtent[i] > half[i]) return false;
    return true;
}

void PhysicsWorld::Impl::FindOverlaps(std::vector<Keyed>& now) {
    std::vector<int> children;
    for (const auto& rec : records) {
        if (rec->kind != RecordKind::Trigger || !rec->object) continue;
        auto* ghost = static_cast<btGhostObject*>(rec->object.get());
        Collider& trigger = *rec->colliders[0];
        const bool triggerHasBody = trigger.attachedRigidbody() != nullptr;
        for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
            btCollisionObject* o = ghost->getOverlappingObject(i);
            BodyRecord* other = RecordOf(o);
            if (!other || other == rec.get() || other->colliders.empty()) continue;
            // A pair needs a rigidbody on at least one side: a bodiless trigger ignores static
            // colliders and other triggers that have none either.
            if (!triggerHasBody && other->kind != RecordKind::Body &&
                !other->colliders[0]->attachedRigidbody())
                continue;
            OverlappingParts(*rec, *other, children);
            for (int child : children) {
                Collider* c = ColliderAt(*other, child);
                if (!c) continue;
                const PairKey key = KeyOf(trigger, *c);
                // Two triggers can each find the other, and both finds give the same key: serials
                // 3 and 7 make (3, 7) from either side. A solid record is only ever met from the
                // trigger's side, so it skips this linear search.
                if (other->kind == RecordKind::Trigger &&
                    std::any_of(now.begin(), now.end(), [&](const auto& p) { return p.first == key; }))
                    continue;
                Overlap ov = trigger.serial_ < c->serial_ ? Overlap{&trigger, c} : Overlap{c, &trigger};
                now.emplace_back(key, ov);
            }
        }
    }
}

// With (1,2) and (1,5) held from the last step and (1,5) and (3,4) found now, the events are Stay
// (1,5), Enter (3,4), Exit (1,2).
void PhysicsWorld::Impl::DiffOverlaps() {
    found.clear();
    FindOverlaps(found);
    // FindOverlap is a binary search and needs sorted keys, so a copy is sorted while `found`
    // keeps the order in which events go out.
    next.assign(found.begin(), found.end());
    std::sort(next.begin(), next.end(), KeyLess);
    next.erase(std::unique(next.begin(), next.end(),
                           [](const Keyed& x, const Keyed& y) { return x.first == y.first; }),
               next.end());
    events.clear();
    // FindOverlaps yields each pair once.
    for (const Keyed& k : found)
        events.push_back(
            {FindOverlap(overlaps, k.first) ? TriggerPhase::Stay : TriggerPhase::Enter, k.first});
    exited.clear();
    // Walking `overlaps` in key order leaves `exited` sorted as well, which Deliver's lookup
    // relies on. This has to happen before the swap, while `overlaps` still holds the last step's
    // pairs.
    for (Keyed& k : overlaps)
        if (!FindOverlap(next, k.first)) {
            events.push_back({TriggerPhase::Exit, k.first});
            exited.push_back(std::move(k));
        }
    overlaps.swap(next);
}

// Calls one side only, so callers send twice with the colliders exchanged. A receiver that is
// inactive or marked for destruction hears nothing, not even an exit.
void PhysicsWorld::Impl::Send(TriggerPhase phase, Collider& receiverSide, Collider& other) {
    GameObject& go = *receiverSide.gameObject;
    if (go.destroyRequested() || !go.activeInHierarchy()) return;
    // By index: a callback may add components. None is removed before the end-of-frame pass,
    // which never runs inside a callback (Destroy only marks).
    const auto& components = go.components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!Alive(*c) || c == go.transform) continue;
        // Tested again for each component, as the previous callback may have destroyed the other
        // side. Exit still goes through, so receivers can close what they opened.
        if (phase != TriggerPhase::Exit && (other.destroyRequested() || other.gameObject->destroyRequested()))
            return;
        switch (phase) {
            case TriggerPhase::Enter:
                c->OnTriggerEnter(other);
                break;
            case TriggerPhase::Stay:
                c->OnTriggerStay(other);
                break;
            case TriggerPhase::Exit:
                c->OnTriggerExit(other);
                break;
        }
    }
}

void PhysicsWorld::Impl::Deliver() {
    for (size_t i = 0; i < events.size(); ++i) {
        const Event e = events[i];
        // Enter and stay only while the overlap still holds: a callback earlier in the list may
        // have ended it (and sent its exit already).
        Overlap* ov =
            e.phase == TriggerPhase::Exit ? FindOverlap(exited, e.key) : FindOverlap(overlaps, e.key);
        if (!ov) continue;
        const Ref<Collider> ra = ov->a, rb = ov->b;  // the vectors may change under a callback
        if (!ra || !rb) continue;
        Send(e.phase, *ra, *rb);
        // The first side's callbacks have run by now and may have ended either collider, so both
        // refs are tested again.
        if (ra && rb) Send(e.phase, *rb, *ra);
    }
}

// The pairs leave `overlaps` before any callback runs, so a nested call cannot end them a second
// time, and a pending enter or stay for them finds nothing in Deliver. Erasing keeps the remaining
// pairs in key order.
void PhysicsWorld::Impl::EndOverlapsOf(Collider& c) {
    std::vector<Overlap> ended;
    std::erase_if(overlaps, [&](Keyed& k) {
        if (k.first.first != c.serial_ && k.first.second != c.serial_) return false;
        ended.push_back(std::move(k.second));
        return true;
    });
    for (Overlap& ov : ended) {
        Collider* a = ov.a.get();
        Collider* b = ov.b.get();
        if (!a || !b) continue;
        Send(TriggerPhase::Exit, *a, *b);
        if (ov.a.get() && ov.b.get()) Send(TriggerPhase::Exit, *b, *a);
    }
}
