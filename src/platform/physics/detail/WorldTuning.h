#pragma once
// The Bullet settings the physics world runs with, chosen by measuring the catalogue's own piles
// (bench_physics, bench_level) against the level tests. The benchmarks' bare Bullet worlds apply the
// same, so they compare like with like. Only physics .cpp files and the benchmarks include this.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/detail/SteadyPairAlgorithm.h"

namespace physics_detail {

// Measured on bench_physics's piles (thread CPU time) and bench_level, the level tests passing each:
//  - solver iterations: Bullet's 10. Eight saved about 5 % of an awake pile's step, six cost more,
//    as a pile solved less well moves more and so reuses fewer contacts;
//  - the solver stops early once an iteration changes the impulses by less than the residual
//    threshold: a woken pile that is nearly at rest needs few iterations. It took a quarter off the
//    bonus level's pile (crowns stacked flat on each other, many contacts each) and nothing
//    measurable off a main level's;
//  - sleeping thresholds (0.8 m/s, 1 rad/s), deactivation time (2 s) and the contact breaking
//    threshold (0.02): Bullet's own. Halving either of the first two or the third changed nothing
//    beyond the noise of a loaded machine.
struct WorldTuning {
    static constexpr int kSolverIterations = 10;
    static constexpr float kResidualThreshold = 1e-4f;

    // Collision configuration sized for the steady-pair wrappers (two algorithms a convex pair).
    static btDefaultCollisionConstructionInfo CollisionInfo();
    // Solver settings; the steady-pair wrappers go onto the dispatcher.
    static void Apply(btDiscreteDynamicsWorld& world, btCollisionDispatcher& dispatcher,
                      SteadyPairCreateFunc& steadyPairs);
};

}  // namespace physics_detail
