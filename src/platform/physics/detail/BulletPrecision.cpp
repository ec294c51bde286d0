// The check that our Bullet headers and the Bullet library agree on the scalar type.

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/PhysicsWorld.h"

bool PhysicsWorld::BulletPrecisionMatches() {
    // Everything here runs inside libbullet: a box's bounds, a ray and a hull's support point. With
    // a scalar of the wrong size the library reads our floats as halves of doubles.
    btBoxShape box(btVector3(1, 2, 3));
    btVector3 lo, hi;
    box.getAabb(btTransform(btQuaternion::getIdentity(), btVector3(10, 0, 0)), lo, hi);
    // The extents include Bullet's margin.
    if (std::fabs(hi.x() - 11) > 1e-4f || std::fabs(lo.z() - (-3)) > 1e-4f) return false;

    btConvexHullShape hull;
    hull.addPoint(btVector3(1, 0, 0), false);
    hull.addPoint(btVector3(0, 5, 0), false);
    hull.addPoint(btVector3(0, 0, -2), true);
    const btVector3 up = hull.localGetSupportingVertexWithoutMargin(btVector3(0, 1, 0));
    if (std::fabs(up.y() - 5) > 1e-4f) return false;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btSphereShape sphere(1);
    btCollisionObject ball;
    ball.setCollisionShape(&sphere);
    ball.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 5)));
    world.addCollisionObject(&ball);
    btCollisionWorld::ClosestRayResultCallback ray(btVector3(0, 0, 0), btVector3(0, 0, 10));
    world.rayTest(btVector3(0, 0, 0), btVector3(0, 0, 10), ray);
    world.removeCollisionObject(&ball);
    return ray.hasHit() && std::fabs(ray.m_closestHitFraction - 0.4f) < 1e-4f &&
           std::fabs(ray.m_hitPointWorld.z() - 4) < 1e-4f;
}
