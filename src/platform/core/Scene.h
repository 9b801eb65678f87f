#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A value naming one loaded (or once loaded) scene. Invalid by default.
class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : handle_(handle) {}

    int handle() const { return handle_; }
    bool IsValid() const;
    bool isLoaded() const;
    /// Empty for an invalid scene.
    std::string name() const;
    /// Position in the build list; -1 for scenes outside it.
    int buildIndex() const;
    /// Root objects in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;

    friend bool operator==(Scene a, Scene b) { return a.handle_ == b.handle_; }

private:
    int handle_ = 0;
};

/// One entry of the build list: a scene's name and the builder that creates its objects.
struct SceneEntry {
    std::string name;
    std::function<void()> build;
};

enum class LoadSceneMode { Single, Additive };

}  // namespace engine
