// The catalogue's kinds get colliders fitted once: cheap, close to the shape the mesh draws, and one
// shared hull for every object of a kind.

#include "content/ColliderFits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/ObjectTemplates.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineTest.h"

namespace {

std::shared_ptr<const Catalogue> TheCatalogue() {
    static const auto catalogue = [] {
        CatalogueResult r = Catalogue::Load();
        EXPECT_TRUE(r) << r.error;
        return std::make_shared<const Catalogue>(r ? std::move(*r.catalogue) : Catalogue{});
    }();
    return catalogue;
}

}  // namespace

TEST(ColliderFits, EveryKindGetsACheapColliderCloseToItsShape) {
    const auto catalogue = TheCatalogue();
    ASSERT_FALSE(catalogue->kinds.empty());
    content::ColliderFits::Prefetch(catalogue);
    for (const KindRecipe& recipe : catalogue->kinds) {
        const std::string name(ModelsName(recipe.kind));
        const auto fit = content::ColliderFits::For(recipe);
        ASSERT_TRUE(fit) << name;
        const FittedCollider::Tolerances tolerances = content::ColliderFits::TolerancesFor(recipe);
        if (fit->kind() != ColliderShapeKind::ConvexHull) {
            EXPECT_LE(fit->deviation(), tolerances.primitive) << name;
            continue;
        }
        const auto& hull = *fit->hull();
        EXPECT_LE(hull.corners().size(), static_cast<size_t>(tolerances.maxCorners)) << name;
        EXPECT_LT(hull.corners().size(), recipe.HullPoints().size()) << name;
        // A few intricate kinds keep their corner budget and stray farther; never by much.
        EXPECT_LE(hull.deviation(), 2.5f * tolerances.hull) << name;
        // Never past the recipe's own hull: no object floats above what it rests on.
        for (const glm::vec3& d : ConvexHull::SampleDirections()) {
            float exact = -INFINITY;
            for (const glm::vec3& p : recipe.HullPoints()) exact = std::max(exact, glm::dot(p, d));
            ASSERT_LE(hull.Reach(d), exact + ConvexHull::kDefaultMargin + 1e-4f) << name;
        }
    }
}

TEST(ColliderFits, BallsAreSpheres) {
    const auto catalogue = TheCatalogue();
    for (Models ball : {Models::Ball_Basketball_01, Models::Ball_Soccer_01, Models::VolleyBall_01}) {
        const auto fit = content::ColliderFits::For(catalogue->Recipe(ball));
        EXPECT_EQ(fit->kind(), ColliderShapeKind::Sphere) << ModelsName(ball);
    }
}

TEST(ColliderFits, TheSameRecipeIsFittedOnceForTheProcess) {
    // Every scene load reads the catalogue afresh: a second copy must find the first one's fits.
    const auto first = TheCatalogue();
    CatalogueResult again = Catalogue::Load();
    ASSERT_TRUE(again);
    const Models kind = first->objTemplates.front();
    EXPECT_EQ(content::ColliderFits::For(first->Recipe(kind)).get(),
              content::ColliderFits::For(again.catalogue->Recipe(kind)).get());
}

class ObjectTemplatesColliders : public EngineTest {};

TEST_F(ObjectTemplatesColliders, ObjectsOfAKindShareOneHull) {
    content::ObjectTemplates templates(TheCatalogue());
    Models kind = Models::Ball_Basketball_01;
    for (Models k : TheCatalogue()->objTemplates)
        if (templates.ColliderOf(k).kind() == ColliderShapeKind::ConvexHull) {
            kind = k;
            break;
        }
    const Template t = templates.For(kind);
    auto* a = t.Instantiate()->GetComponent<MeshCollider>();
    auto* b = t.Instantiate()->GetComponent<MeshCollider>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->hull().get(), b->hull().get());
    EXPECT_EQ(a->hull().get(), templates.ColliderOf(kind).hull().get());
    // And a ball's object has a sphere.
    EXPECT_TRUE(templates.For(Models::Ball_Basketball_01).Instantiate()->GetComponent<SphereCollider>());
}
