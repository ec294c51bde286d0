#pragma once
// Scenes by build index and name. A scene is a builder that fills the world; loading one destroys every
// root object not marked dontDestroyOnLoad first. Loads take effect at the end of the frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Engine;
class World;

struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(World&)>;
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void Register(int buildIndex, std::string name, Builder builder);
    // At the end of this frame.
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    // Completes on a later frame; isDone turns true once the new scene is built.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    const std::string& activeSceneName() const { return activeName_; }
    int activeSceneIndex() const { return activeIndex_; }
    int loadCount() const { return loadCount_; }

    void ProcessPending();

    static SceneManager& Get();

private:
    struct Scene {
        int index;
        std::string name;
        Builder builder;
    };
    struct Pending {
        const Scene* scene;
        std::shared_ptr<AsyncOperation> operation;
        int notBeforeFrame;
    };
    const Scene* FindByIndex(int index) const;
    const Scene* FindByName(const std::string& name) const;
    void Build(const Scene& scene);

    Engine& engine_;
    std::vector<Scene> scenes_;
    std::vector<Pending> pending_;
    std::string activeName_;
    int activeIndex_ = -1;
    int loadCount_ = 0;
};
