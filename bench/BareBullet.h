#pragma once
// Bare Bullet worlds for the physics and level benchmarks to step beside ours in the same run:
//   Setup::Same   — the shapes and Bullet settings our physics world uses, and nothing else of ours,
//                   so ours / bare is what our layer costs on top of Bullet;
//   Setup::Today  — what the game ran before its colliders were fitted: every object its own hull of
//                   all the recipe's points, Bullet's default settings. today / ours is the speed-up.

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConvexHull.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/ShapeFactory.h"
#include "platform/physics/detail/WorldTuning.h"

namespace bare {

enum class Setup { Same, Today };

inline btVector3 Bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline btTransform PoseOf(const Transform& t) {
    const glm::quat q = t.rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(t.position()));
}

struct World {
    explicit World(Setup setup)
        : setup(setup),
          config(setup == Setup::Same ? physics_detail::WorldTuning::CollisionInfo()
                                      : btDefaultCollisionConstructionInfo()) {
        world.setGravity(btVector3(0, -9.81f, 0));
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        if (setup == Setup::Same) physics_detail::WorldTuning::Apply(world, dispatcher, steadyPairs);
    }
    ~World() {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) world.removeCollisionObject(it->get());
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Setup setup;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    physics_detail::SteadyPairCreateFunc steadyPairs{config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::shared_ptr<btCollisionShape>> shapes;
    std::map<unsigned, std::shared_ptr<btCollisionShape>> hullShapes;  // as ours shares them
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> bodies;

    btCollisionShape* Keep(std::shared_ptr<btCollisionShape> s) {
        shapes.push_back(std::move(s));
        return shapes.back().get();
    }

    // A collider's own shape at scale 1, shared per hull as our world shares it.
    btCollisionShape* ShapeOf(const ColliderShape& s) {
        if (s.kind == ColliderShapeKind::ConvexHull && s.hull) {
            auto& shared = hullShapes[s.hullSerial];
            if (!shared) shared = physics_detail::MakeShape(s, glm::vec3(1));
            return shared.get();
        }
        return Keep(physics_detail::MakeShape(s, glm::vec3(1)));
    }
    // Before fitting: a hull of every point, made for each object.
    btCollisionShape* TodayShapeOf(const std::vector<glm::vec3>& points) {
        auto hull = std::make_shared<btConvexHullShape>();
        for (glm::vec3 p : points) hull->addPoint(Bt(p), false);
        hull->recalcLocalAabb();
        hull->setMargin(ConvexHull::kDefaultMargin);
        return Keep(std::move(hull));
    }

    void AddStatic(const ColliderShape& s, const btTransform& pose, bool trigger) {
        std::unique_ptr<btCollisionObject> o =
            trigger ? std::make_unique<btGhostObject>() : std::make_unique<btCollisionObject>();
        o->setCollisionShape(Keep(physics_detail::MakeShape(s, glm::vec3(1))));
        o->setWorldTransform(pose);
        o->setCollisionFlags(trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE
                                     : btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }

    // A dynamic body with the mass, drags and sweep thresholds ours gives a Rigidbody.
    btRigidBody* AddBody(btCollisionShape* shape, const btTransform& pose, const Rigidbody& settings) {
        btVector3 inertia;
        shape->calculateLocalInertia(settings.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(settings.mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        auto body = std::make_unique<btRigidBody>(info);
        const float dt = 0.02f;
        const auto damping = [&](float drag) {
            return drag <= 0 ? 0.0f : std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
        };
        body->setDamping(damping(settings.drag), damping(settings.angularDrag));
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        const float smallest = std::max(0.01f, std::min({e.x(), e.y(), e.z()}));
        body->setCcdMotionThreshold(smallest * 0.5f);
        body->setCcdSweptSphereRadius(smallest * 0.4f);
        world.addRigidBody(body.get());
        bodies.push_back(body.get());
        objects.push_back(std::move(body));
        return bodies.back();
    }

    void Step() { world.stepSimulation(0.02f, 0, 0.02f); }
    void WakeAll() {
        for (btRigidBody* b : bodies) b->activate(true);
    }
    // Puts every body where ours is, at rest, so both step the same pile.
    void CopyPoses(const std::vector<Rigidbody*>& ours) {
        for (size_t i = 0; i < bodies.size() && i < ours.size(); ++i) {
            const btTransform pose = PoseOf(*ours[i]->transform);
            bodies[i]->setWorldTransform(pose);
            bodies[i]->setInterpolationWorldTransform(pose);
            bodies[i]->setLinearVelocity(btVector3(0, 0, 0));
            bodies[i]->setAngularVelocity(btVector3(0, 0, 0));
            world.updateSingleAabb(bodies[i]);
        }
    }
};

}  // namespace bare
