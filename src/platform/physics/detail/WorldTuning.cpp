/*
 * Supplies the pool size and solver settings for a Bullet world and installs the steady-pair
 * wrappers on its dispatcher.
 */
#include "platform/physics/detail/WorldTuning.h"

namespace physics_detail {

btDefaultCollisionConstructionInfo WorldTuning::CollisionInfo() {
    btDefaultCollisionConstructionInfo info;
    // Counts algorithms, not bytes: at two for each wrapped pair, 8192 cover 4096 pairs.
    info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
    return info;
}

void WorldTuning::Apply(btDiscreteDynamicsWorld& world, btCollisionDispatcher& dispatcher,
                        SteadyPairCreateFunc& steadyPairs) {
    btContactSolverInfo& solver = world.getSolverInfo();
    solver.m_numIterations = kSolverIterations;
    solver.m_leastSquaresResidualThreshold = kResidualThreshold;
    steadyPairs.Install(dispatcher);
}

}  // namespace physics_detail
