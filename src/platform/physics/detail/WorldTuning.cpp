#include "platform/physics/detail/WorldTuning.h"

namespace physics_detail {

btDefaultCollisionConstructionInfo WorldTuning::CollisionInfo() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
    return info;
}

void WorldTuning::Apply(btDiscreteDynamicsWorld& world, btCollisionDispatcher& dispatcher,
                        SteadyPairCreateFunc& steadyPairs) {
    world.getSolverInfo().m_numIterations = kSolverIterations;
    steadyPairs.Install(dispatcher);
}

void WorldTuning::Apply(btRigidBody&) {}

}  // namespace physics_detail
