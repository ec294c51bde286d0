#pragma once
// The objects a bomb pulls and throws, while they pass through each other. The pull gathers the pile
// into a ball about a twentieth of its volume. Left to collide, the objects sink into each other, and
// every physics step of the pull and of the throw's first moments goes to thousands of deep pairs:
// frames of several times an ordinary one, the worst just after the blast. On a layer of their own that
// ignores itself they follow the pull exactly and fly apart freely, still meeting the walls, the floor
// and everything else. Once thrown they leave the crowd a share at a time, the least crowded first and
// any that is clear of the rest at once, so that no step takes in the whole tangle together; the last
// leave when the throw has had its time, before they land in a heap.

#include <cstddef>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;

class BombCrowd : public Component {
public:
    // A layer nothing else uses.
    static constexpr int kLayer = 10;
    // Seconds of game time after the throw by which everyone has left the crowd.
    static constexpr float kLetGoSeconds = 0.5f;

    // A crowd beside `near` (under its parent, so it goes with the level), its layer set to pass
    // through itself.
    static BombCrowd* Gather(GameObject& near);

    // Puts a pulled object on the crowd's layer, once; its own layer comes back when it leaves.
    void Join(GameObject& object);
    // The throw: from now on the objects leave. Once is enough; later calls change nothing.
    void Thrown();

    void Update() override;

private:
    struct Member {
        Ref<GameObject> object;
        int ownLayer = 0;
        glm::vec3 centre{0.0f};  // of its drawn bounds, in its own space
        float radius = 0.0f;     // of a ball holding them, in its own space
    };
    struct Ball {
        glm::vec3 centre;
        float radius;
    };

    // How many other members each member's ball overlaps now.
    void CountOverlaps();

    std::vector<Member> members_;
    size_t thrownCount_ = 0;
    bool thrown_ = false;
    float sinceThrow_ = 0;
    // Kept to spare allocations.
    std::vector<Ball> balls_;
    std::vector<int> overlaps_;
    std::vector<size_t> order_;
    std::vector<char> leaving_;
};
