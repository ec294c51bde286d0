// The physics world's queries: every hit along a ray and every collider within a sphere, each after
// taking in what game code has moved since the last query.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/BodyRecord.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

using physics_detail::BodyRecord;
using physics_detail::ToBt;
using physics_detail::ToGlm;

// Casts one segment, collects each raw hit, maps it to a collider, keeps the nearest hit per
// collider and sorts. The collider's place in a compound comes back as a child index.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    Impl& m = *impl_;
    m.SyncForQuery();
    struct Hits : btCollisionWorld::RayResultCallback {
        int layerMask = ~0;
        struct Raw {
            const btCollisionObject* object;
            int child;
            float fraction;
            btVector3 normal;
        };
        std::vector<Raw> raws;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // Tests only the object's own layer bit. Its collision mask is not asked, so pairs
            // ignored in the collision matrix do not hide anything from a query.
            return (proxy->m_collisionFilterGroup & layerMask) != 0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound, Bullet reports the child's index as the triangle index; a lone shape
            // has no such info and gives -1.
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const btVector3 n =
                normalInWorldSpace ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            raws.push_back({r.m_collisionObject, child, static_cast<float>(r.m_hitFraction), n});
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;  // keep going: every hit is wanted
        }
    };
    // Unit length makes fraction times segment length a distance in world units.
    const glm::vec3 dir = glm::normalize(ray.direction);
    // Bullet casts segments and reports a fraction of their length, so an endless ray is cut where
    // the world's bounds end: a needlessly long segment costs precision in every distance.
    btVector3 lo, hi;
    m.broadphase.getBroadphaseAabb(lo, hi);
    const btVector3 o = ToBt(ray.origin);
    // The vector to the farthest corner of the bounds, axis by axis. With x from -10 to 50, an
    // origin at 0 picks 50 and an origin at 100 picks -10, which is -110 away. No point of the box
    // lies farther than this corner.
    const btVector3 far((std::fabs(lo.x() - o.x()) > std::fabs(hi.x() - o.x()) ? lo.x() : hi.x()) - o.x(),
                        (std::fabs(lo.y() - o.y()) > std::fabs(hi.y() - o.y()) ? lo.y() : hi.y()) - o.y(),
                        (std::fabs(lo.z() - o.z()) > std::fabs(hi.z() - o.z()) ? lo.z() : hi.z()) - o.z());
    // One unit of slack keeps a hit at the very edge inside the segment. An empty world gives 0,
    // and the query ends below.
    const float reach = m.records.empty() ? 0.0f : far.length() + 1.0f;
    const float length = std::min({maxDistance, reach, 1.0e6f});
    // Written as a negation so that a NaN maxDistance returns nothing too.
    if (!(length > 0)) return {};
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + dir * length);
    Hits hits;
    hits.layerMask = layerMask;
    // The default sub-simplex cast stops a few millimetres off a slanted face; GJK lands on it.
    hits.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    m.world.rayTest(from, to, hits);
    std::vector<RaycastHit> out;
    for (const auto& raw : hits.raws) {
        const BodyRecord* r = m.RecordOf(raw.object);
        Collider* c = r ? m.ColliderAt(*r, raw.child) : nullptr;
        if (!c) continue;
        const float distance = raw.fraction * length;
        auto same =
            std::find_if(out.begin(), out.end(), [&](const RaycastHit& h) { return h.collider == c; });
        // A collider hit twice keeps its nearer hit: 4 and then 2.5 replaces the entry, 2.5 and
        // then 4 leaves it.
        if (same != out.end()) {
            if (same->distance <= distance) continue;
            out.erase(same);
        }
        RaycastHit h;
        h.collider = c;
        h.distance = distance;
        h.point = ray.origin + dir * distance;
        // A zero normal is passed on as it is, since normalizing it would divide by zero.
        h.normal = ToGlm(raw.normal.fuzzyZero() ? raw.normal : raw.normal.normalized());
        out.push_back(h);
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        // Each collider appears once and serials differ, so the order is fully settled and does
        // not depend on the order Bullet reported.
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->serial_ < b.collider->serial_;
    });
    return out;
}

// Tests a temporary sphere against the world without adding it, then gathers the colliders it
// touches. Layers are filtered as for rays.
std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, int layerMask) {
    Impl& m = *impl_;
    m.SyncForQuery();
    // A zero or negative radius becomes 0.0001, so the query acts as a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    struct Found : btCollisionWorld::ContactResultCallback {
        Impl* impl = nullptr;
        const btCollisionObject* probe = nullptr;
        int layerMask = ~0;
        std::vector<Collider*> colliders;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return (proxy->m_collisionFilterGroup & layerMask) != 0;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet also reports near misses within its contact margins, with a positive
            // distance. Touching, at exactly 0, counts as an overlap.
            if (cp.getDistance() > 0) return 0;
            // Bullet may pass the probe on either side, so the other side's object and child index
            // are picked to match.
            const bool firstIsProbe = w0->getCollisionObject() == probe;
            const btCollisionObject* o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
            const BodyRecord* r = impl->RecordOf(o);
            Collider* c = r ? impl->ColliderAt(*r, firstIsProbe ? index1 : index0) : nullptr;
            // One pair can yield several contact points, yet a collider is listed once.
            if (c && std::find(colliders.begin(), colliders.end(), c) == colliders.end())
                colliders.push_back(c);
            return 0;
        }
    };
    Found found;
    found.impl = &m;
    found.probe = &probe;
    found.layerMask = layerMask;
    m.world.contactTest(&probe, found);
    // Serials follow the order of enabling, while Bullet's contacts arrive in no promised order.
    std::sort(found.colliders.begin(), found.colliders.end(),
              [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
    return found.colliders;
}
