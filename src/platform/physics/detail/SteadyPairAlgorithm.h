#pragma once
// Contact reuse for pairs that have not moved against each other. Most of a woken pile barely moves
// from one step to the next, yet Bullet runs GJK (and often its penetration solver) for every touching
// pair every step. This wraps a pair's own collision algorithm and runs it again only once the pair's
// relative pose has drifted past a small tolerance since its last run; in the steps between, the
// contact manifold is refreshed (depths follow the bodies' current poses, points that part are
// dropped), so a body pressed deeper still gets pushed out. Only physics .cpp files include this.

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btCollisionConfiguration;
class btCollisionDispatcher;

namespace physics_detail {

// How far a pair may drift against itself before its contacts are found afresh: far below Bullet's
// contact breaking threshold (0.02), so what the refresh misses is a sliver of a millimetre.
constexpr float kSteadyPairDistance = 0.002f;  // units
constexpr float kSteadyPairAngle = 0.004f;     // radians

// Creates the wrappers. Register it on a dispatcher for the convex shape pairs with Install.
class SteadyPairCreateFunc : public btCollisionAlgorithmCreateFunc {
public:
    explicit SteadyPairCreateFunc(btCollisionConfiguration& config) : config_(config) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override;

    // Every pair of convex primitives and hulls except two spheres, whose own test costs less than
    // the check. Pieces of compound shapes keep their own algorithms (they share one manifold).
    void Install(btCollisionDispatcher& dispatcher);

private:
    btCollisionConfiguration& config_;
};

}  // namespace physics_detail
