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
        // B's place and turn as seen from A: what the contacts between them depend on.
        const btTransform& ta = a->getWorldTransform();
        const btTransform& tb = b->getWorldTransform();
        const btVector3 origin = (tb.getOrigin() - ta.getOrigin()) * ta.getBasis();
        // A body may be given a new shape in place (a new size): that is no steady pair.
        if (manifold_ && a->getCollisionShape() == shapeA_ && b->getCollisionShape() == shapeB_ &&
            Steady(origin, ta.getBasis(), tb.getBasis())) {
            result->setPersistentManifold(manifold_);
            if (manifold_->getNumContacts() > 0) result->refreshContactPoints();
            return;
        }
        inner_->processCollision(a, b, info, result);
        lastOrigin_ = origin;
        lastBasis_ = ta.getBasis().transposeTimes(tb.getBasis());
        shapeA_ = a->getCollisionShape();
        shapeB_ = b->getCollisionShape();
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
    // Whether the pair has moved against itself less than the tolerances since the inner run.
    bool Steady(const btVector3& origin, const btMatrix3x3& basisA, const btMatrix3x3& basisB) const {
        if ((origin - lastOrigin_).length2() > kSteadyPairDistance * kSteadyPairDistance) return false;
        // The turn between two orientations R0, R1 has trace(R0ᵀ R1) = 1 + 2 cos θ.
        static const float kMinTrace = 1 + 2 * std::cos(kSteadyPairAngle);
        const btMatrix3x3 basis = basisA.transposeTimes(basisB);
        float trace = 0;
        for (int i = 0; i < 3; ++i) trace += lastBasis_[i].dot(basis[i]);
        return trace >= kMinTrace;
    }

    btCollisionAlgorithm* inner_;
    btVector3 lastOrigin_;  // B as seen from A at the inner algorithm's last run
    btMatrix3x3 lastBasis_;
    const btCollisionShape* shapeA_ = nullptr;  // what the pair was made of at that run
    const btCollisionShape* shapeB_ = nullptr;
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
