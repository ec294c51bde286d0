#include "content/ColliderFits.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/thread/WorkerQueue.h"

namespace content {
namespace {

// Shares of a kind's largest extent. A primitive is judged against the true shape, the reduced hull
// against the exact hull of the recipe's points (itself a little inside the true shape); the rounding
// of a hull's corners counts towards its share.
constexpr float kPrimitiveTolerance = 0.025f;
constexpr float kHullTolerance = 0.025f;
constexpr int kMaxHullCorners = 32;

std::string GeometryKey(const KindRecipe& recipe) {
    std::string key;
    for (const RecipePart& p : recipe.parts) {
        const float values[] = {static_cast<float>(p.shape),
                                p.size.x,
                                p.size.y,
                                p.size.z,
                                p.offset.x,
                                p.offset.y,
                                p.offset.z,
                                p.rotation.x,
                                p.rotation.y,
                                p.rotation.z,
                                p.radius};
        key.append(reinterpret_cast<const char*>(values), sizeof values);
    }
    return key;
}

std::shared_ptr<const FittedCollider> Fit(const KindRecipe& recipe) {
    return std::make_shared<const FittedCollider>(FittedCollider::Fit(
        recipe.HullPoints(), [&](glm::vec3 d) { return recipe.Reach(d); },
        ColliderFits::TolerancesFor(recipe)));
}

class Cache {
public:
    static Cache& Get() {
        static Cache cache;
        return cache;
    }

    void Prefetch(const std::shared_ptr<const Catalogue>& catalogue) {
        for (const KindRecipe& recipe : catalogue->kinds) {
            std::string key = GeometryKey(recipe);
            {
                const std::lock_guard lock(mutex_);
                if (entries_.count(key)) continue;
                entries_[key].state = State::Queued;
            }
            // The catalogue stays alive, and the recipe with it, until the job has run.
            WorkerQueue::RunSideBySide([this, key = std::move(key), catalogue, recipe = &recipe] {
                (void)catalogue;
                Make(key, *recipe);
            });
        }
    }

    std::shared_ptr<const FittedCollider> For(const KindRecipe& recipe) {
        const std::string key = GeometryKey(recipe);
        std::unique_lock lock(mutex_);
        Entry& e = entries_[key];
        if (e.state == State::Making) ready_.wait(lock, [&] { return e.state == State::Ready; });
        if (e.state == State::Ready) return e.fit;
        // Not yet begun: this thread makes it rather than wait for its turn in the queue.
        e.state = State::Making;
        lock.unlock();
        auto fit = Fit(recipe);
        lock.lock();
        e.fit = fit;
        e.state = State::Ready;
        ready_.notify_all();
        return fit;
    }

private:
    enum class State { Absent, Queued, Making, Ready };
    struct Entry {
        State state = State::Absent;
        std::shared_ptr<const FittedCollider> fit;
    };

    // A queued fit, unless For took it up meanwhile.
    void Make(const std::string& key, const KindRecipe& recipe) {
        std::unique_lock lock(mutex_);
        Entry& e = entries_[key];
        if (e.state != State::Queued) return;
        e.state = State::Making;
        lock.unlock();
        auto fit = Fit(recipe);
        lock.lock();
        e.fit = std::move(fit);
        e.state = State::Ready;
        ready_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::map<std::string, Entry> entries_;  // nodes stay put: a job holds its entry across the fit
};

}  // namespace

void ColliderFits::Prefetch(std::shared_ptr<const Catalogue> catalogue) {
    Cache::Get().Prefetch(catalogue);
}

std::shared_ptr<const FittedCollider> ColliderFits::For(const KindRecipe& recipe) {
    return Cache::Get().For(recipe);
}

FittedCollider::Tolerances ColliderFits::TolerancesFor(const KindRecipe& recipe) {
    const glm::vec3 half = recipe.Bounds().halfExtents;
    const float size = 2 * std::max({half.x, half.y, half.z});
    return {kPrimitiveTolerance * size, kHullTolerance * size, kMaxHullCorners};
}

}  // namespace content
