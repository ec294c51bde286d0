// The largest main level poured through the real pipe onto the real floor stays inside the walls.

#include <gtest/gtest.h>

#include "LevelSceneTest.h"
#include "content/PlayArea.h"

using PourSettle = LevelSceneTest;

TEST_F(PourSettle, TheLargestLevelSettlesInsideTheArea) {
    for (uint64_t seed : {3u, 11u}) {
        FreshStart();
        LoadGame(8, {{"keyChest", "true"}}, seed);
        // A resumed level pours exactly what was stored: the most a level can hold.
        GameMaster::levelObjCount = 169;
        LevelController* lc = level();
        lc->StartTheGame();
        PourUntilBoxes();
        ASSERT_EQ(lc->allObjects.size(), 169u);
        Seconds(4);
        int outside = 0;
        for (const auto* list : {&lc->allObjects, &lc->addedObjects}) {
            for (const auto& o : *list) {
                ASSERT_TRUE(o);
                const glm::vec3 p = o->transform->position();
                const bool inside = p.x >= -content::kAreaHalfWidth && p.x <= content::kAreaHalfWidth &&
                                    p.z >= -content::kAreaHalfDepth && p.z <= content::kAreaHalfDepth &&
                                    p.y >= 0;
                if (!inside) {
                    ++outside;
                    ADD_FAILURE() << "seed " << seed << ": " << o->gameObject->name << " at " << p.x << ", "
                                  << p.y << ", " << p.z;
                }
            }
        }
        EXPECT_EQ(outside, 0) << "seed " << seed;
    }
}
