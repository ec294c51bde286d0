#pragma once
// The fitted colliders of the catalogue's kinds, kept for the whole process under each recipe's
// geometry: every scene load reads the catalogue afresh, and a fit takes a millisecond or two. A
// loaded catalogue's kinds are fitted on the side-by-side workers at once (a few background threads;
// in the browser, there and then), so no frame waits for one (a level asks for its kinds' pictures, and so
// builds their prototypes, when its boxes come in); a kind asked for before its turn is fitted on the
// spot. Thread-safe.

#include <memory>

#include "content/Catalogue.h"
#include "platform/physics/FittedCollider.h"

namespace content {

class ColliderFits {
public:
    // Queues every kind of the catalogue not fitted yet.
    static void Prefetch(std::shared_ptr<const Catalogue> catalogue);
    // The kind's fit; waits only while another thread is making this very one.
    static std::shared_ptr<const FittedCollider> For(const KindRecipe& recipe);
    // How closely a kind's collider follows its shape: a small share of the kind's size.
    static FittedCollider::Tolerances TolerancesFor(const KindRecipe& recipe);
};

}  // namespace content
