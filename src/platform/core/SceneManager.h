#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Scene.h"

namespace engine {

/// Progress of a background scene load or unload.
class AsyncOperation {
public:
    struct State {
        float progress = 0;
        bool allowSceneActivation = true;
        bool isDone = false;
        Event<> completed;
    };

    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool valid() const { return state_ != nullptr; }
    /// 0 to 0.9 while loading; holds at 0.9 while activation is held back; 1 when done.
    float progress() const { return state_ ? state_->progress : 1.0f; }
    bool isDone() const { return !state_ || state_->isDone; }
    bool allowSceneActivation() const { return state_ && state_->allowSceneActivation; }
    void SetAllowSceneActivation(bool allow) {
        if (state_) state_->allowSceneActivation = allow;
    }
    /// Raised once when the operation is done.
    Event<>& completed() { return state_->completed; }

private:
    std::shared_ptr<State> state_;
};

/// The current runtime's scenes. Loads requested during a frame happen at the end of that frame
/// (single mode) or over the next frames (background operations).
namespace SceneManager {

/// Replaces every loaded scene (objects that survive loads stay) with the build-list scene.
void LoadScene(std::string_view name);
void LoadScene(int buildIndex);
AsyncOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Additive);
AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
AsyncOperation UnloadSceneAsync(Scene scene);
AsyncOperation UnloadSceneAsync(std::string_view name);

Scene GetActiveScene();
/// Refuses (returns false) a scene that is not loaded.
bool SetActiveScene(Scene scene);
/// The loaded scene with that name, or an invalid scene.
Scene GetSceneByName(std::string_view name);
/// The loaded scene with that build index, or an invalid scene.
Scene GetSceneByBuildIndex(int buildIndex);
int sceneCount();
Scene GetSceneAt(int index);
int sceneCountInBuildSettings();
/// Name of the build-list entry, empty when out of range.
std::string_view NameOfBuildIndex(int buildIndex);

/// (previous active scene, new active scene).
Event<Scene, Scene>& activeSceneChanged();
Event<Scene, LoadSceneMode>& sceneLoaded();
Event<Scene>& sceneUnloaded();

}  // namespace SceneManager
}  // namespace engine
