#pragma once
// The Bullet settings the physics world runs with, chosen by measuring the catalogue's own piles
// (bench_physics, bench_level) against the level tests. The benchmarks' bare Bullet worlds apply the
// same, so they compare like with like. Only physics .cpp files and the benchmarks include this.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/detail/SteadyPairAlgorithm.h"

namespace physics_detail {

struct WorldTuning {
    static constexpr int kSolverIterations = 10;

    // Collision configuration sized for the steady-pair wrappers (two algorithms a convex pair).
    static btDefaultCollisionConstructionInfo CollisionInfo();
    // Solver settings; the steady-pair wrappers go onto the dispatcher.
    static void Apply(btDiscreteDynamicsWorld& world, btCollisionDispatcher& dispatcher,
                      SteadyPairCreateFunc& steadyPairs);
    // Per-body settings (sleeping), for a body made by the world.
    static void Apply(btRigidBody& body);
};

}  // namespace physics_detail
