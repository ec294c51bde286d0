/*
 * Turns load requests into queued entries and carries out at most one per ProcessPending call.
 * Build then empties the world, waits for saves and runs the scene's builder inside a world build.
 * Queued entries point into scenes_, so registration has to be finished before the first load is
 * requested.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/World.h"
#include "platform/files/SaveWriter.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/time/Time.h"

SceneManager& SceneManager::Get() {
    return Engine::Current().scenes();
}

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

const SceneManager::Scene* SceneManager::FindByIndex(int index) const {
    for (const auto& s : scenes_)
        if (s.index == index) return &s;
    return nullptr;
}

const SceneManager::Scene* SceneManager::FindByName(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

void SceneManager::LoadScene(int buildIndex) {
    const Scene* s = FindByIndex(buildIndex);
    if (!s) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    pending_.push_back({s, nullptr, 0});
}

void SceneManager::LoadScene(const std::string& name) {
    const Scene* s = FindByName(name);
    if (!s) {
        Debug::LogError("Scene '" + name + "' is not registered");
        return;
    }
    pending_.push_back({s, nullptr, 0});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    const Scene* s = FindByName(name);
    if (!s) {
        Debug::LogError("Scene '" + name + "' is not registered");
        // For an unknown name the operation is never queued, so its isDone stays false.
        return op;
    }
    // A request made in frame 10 is due from frame 11, so the caller gets to see the operation
    // unfinished.
    pending_.push_back({s, op, Time::frameCount + 1});
    return op;
}

void SceneManager::ProcessPending() {
    if (pending_.empty()) return;
    // Only the newest request that is due counts, as a later load replaces an earlier one.
    for (size_t i = pending_.size(); i-- > 0;) {
        if (pending_[i].notBeforeFrame > Time::frameCount) continue;
        Pending p = pending_[i];
        // Drops this request and the older ones, whose operations then never complete; newer ones
        // not yet due stay. Erasing before Build keeps loads requested by the new scene for a
        // later call.
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(i) + 1);
        Build(*p.scene);
        if (p.operation) {
            p.operation->progress = 1;
            p.operation->isDone = true;
        }
        return;
    }
}

void SceneManager::Build(const Scene& scene) {
    World& world = engine_.world();
    world.DestroySceneObjects();
    // The new scene starts from what the saves say: the ones written on the way out land first.
    SaveWriter::Wait();
    // Set before the builder runs, so Awake hooks already see the new scene as active.
    activeName_ = scene.name;
    activeIndex_ = scene.index;
    ++loadCount_;
    world.BeginBuild();
    scene.builder(world);
    world.EndBuild();
}
