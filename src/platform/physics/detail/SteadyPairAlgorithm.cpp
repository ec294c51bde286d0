#include "platform/physics/detail/SteadyPairAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <LinearMath/btPoolAllocator.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <new>

namespace physics_detail {

namespace {

class SteadyPairAlgorithm : public btActivatingCollisionAlgorithm {
public:
    SteadyPairAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                        const btCollisionObjectWrapper* b, btCollisionAlgorithm* inner)
        : btActivatingCollisionAlgorithm(info, a, b), inner_(inner) {}

    ~SteadyPairAlgorithm() override {
        // The inner algorithm lives in the dispatcher's pool, as every algorithm does.
        inner_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(inner_);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        const btTransform relative = a->getWorldTransform().inverseTimes(b->getWorldTransform());
        if (btPersistentManifold* manifold = Steady(relative)) {
            result->setPersistentManifold(manifold);
            if (manifold->getNumContacts() > 0) result->refreshContactPoints();
            return;
        }
        inner_->processCollision(a, b, info, result);
        lastRun_ = relative;
        // The inner algorithm makes its manifold on its first run and keeps it to the end.
        static thread_local btManifoldArray manifolds;
        manifolds.resize(0);
        inner_->getAllContactManifolds(manifolds);
        manifold_ = manifolds.size() == 1 ? manifolds[0] : nullptr;
    }

    btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b, const btDispatcherInfo& info,
                                   btManifoldResult* result) override {
        return inner_->calculateTimeOfImpact(a, b, info, result);
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        inner_->getAllContactManifolds(manifolds);
    }

private:
    // The pair's one manifold when it may be reused as it stands, else null.
    btPersistentManifold* Steady(const btTransform& relative) const {
        if (!manifold_) return nullptr;
        if ((relative.getOrigin() - lastRun_.getOrigin()).length2() >
            kSteadyPairDistance * kSteadyPairDistance)
            return nullptr;
        // |q0 · q1| = cos(θ / 2) for the rotation θ between the two orientations.
        static const float kMinDot = std::cos(kSteadyPairAngle * 0.5f);
        if (std::fabs(relative.getRotation().dot(lastRun_.getRotation())) < kMinDot) return nullptr;
        return manifold_;
    }

    btCollisionAlgorithm* inner_;
    btTransform lastRun_;
    btPersistentManifold* manifold_ = nullptr;  // the inner algorithm's own, once it has run
};

bool Wrapped(int typeA, int typeB) {
    return btBroadphaseProxy::isConvex(typeA) && btBroadphaseProxy::isConvex(typeB) &&
           !(typeA == SPHERE_SHAPE_PROXYTYPE && typeB == SPHERE_SHAPE_PROXYTYPE);
}

}  // namespace

btCollisionAlgorithm* SteadyPairCreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
    const btCollisionObjectWrapper* b) {
    btCollisionAlgorithmCreateFunc* own = config_.getCollisionAlgorithmCreateFunc(
        a->getCollisionShape()->getShapeType(), b->getCollisionShape()->getShapeType());
    btCollisionAlgorithm* inner = own->CreateCollisionAlgorithm(info, a, b);
    // A piece of a compound writes into the compound's shared manifold, which its owner refreshes.
    if (info.m_manifold) return inner;
    // The dispatcher's pool holds algorithms up to Bullet's largest; it frees anything else it is
    // handed from the general heap, so a wrapper too large for the pool still comes back right.
    void* memory =
        static_cast<int>(sizeof(SteadyPairAlgorithm)) <= config_.getCollisionAlgorithmPool()->getElementSize()
            ? info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SteadyPairAlgorithm))
            : btAlignedAlloc(sizeof(SteadyPairAlgorithm), 16);
    return new (memory) SteadyPairAlgorithm(info, a, b, inner);
}

void SteadyPairCreateFunc::Install(btCollisionDispatcher& dispatcher) {
    for (int a = 0; a < CONCAVE_SHAPES_START_HERE; ++a)
        for (int b = 0; b < CONCAVE_SHAPES_START_HERE; ++b)
            if (Wrapped(a, b)) dispatcher.registerCollisionCreateFunc(a, b, this);
}

}  // namespace physics_detail
