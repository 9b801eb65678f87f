/*
 * Offers the current runtime's scene functions as free functions, adding name lookup and range
 * checks. Names are turned into build indices first, and loads and unloads are then queued in the
 * runtime, so no scene has changed when these calls return. An operation that was refused comes
 * back without state: it reads as done with progress 1, and valid() tells it from a real one.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine::SceneManager {
namespace {

// Logs an unknown name here, so callers just drop the request on -1.
int IndexOrLog(std::string_view name) {
    int index = Runtime::Current().BuildIndexOf(name);
    if (index < 0) Log::Error("Scene '" + std::string(name) + "' is not in the build list");
    return index;
}

}  // namespace

void LoadScene(std::string_view name) {
    int index = IndexOrLog(name);
    if (index >= 0) Runtime::Current().RequestLoad(index);
}

void LoadScene(int buildIndex) {
    Runtime::Current().RequestLoad(buildIndex);
}

AsyncOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    int index = IndexOrLog(name);
    return index >= 0 ? Runtime::Current().RequestLoadAsync(index, mode) : AsyncOperation();
}

AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return Runtime::Current().RequestLoadAsync(buildIndex, mode);
}

AsyncOperation UnloadSceneAsync(Scene scene) {
    return Runtime::Current().RequestUnload(scene);
}
// An unknown name gives an invalid scene, which RequestUnload logs and refuses.
AsyncOperation UnloadSceneAsync(std::string_view name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

Scene GetActiveScene() {
    return Runtime::Current().activeScene();
}
bool SetActiveScene(Scene scene) {
    return Runtime::Current().SetActiveScene(scene);
}
Scene GetSceneByName(std::string_view name) {
    return Runtime::Current().SceneByName(name);
}
Scene GetSceneByBuildIndex(int buildIndex) {
    return Runtime::Current().SceneByBuildIndex(buildIndex);
}

int sceneCount() {
    return static_cast<int>(Runtime::Current().loadedScenes().size());
}

// Indices follow load order and shift when an earlier scene is unloaded, so they hold only until
// the next load or unload.
Scene GetSceneAt(int index) {
    auto scenes = Runtime::Current().loadedScenes();
    if (index < 0 || index >= static_cast<int>(scenes.size())) return Scene();
    return scenes[static_cast<std::size_t>(index)];
}

int sceneCountInBuildSettings() {
    return static_cast<int>(Runtime::Current().buildList().size());
}

// The view points into the build list's own string, so it must not be kept after the list is
// replaced.
std::string_view NameOfBuildIndex(int buildIndex) {
    auto& list = Runtime::Current().buildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return {};
    return list[static_cast<std::size_t>(buildIndex)].name;
}

Event<Scene, Scene>& activeSceneChanged() {
    return Runtime::Current().activeSceneChanged;
}
Event<Scene, LoadSceneMode>& sceneLoaded() {
    return Runtime::Current().sceneLoaded;
}
Event<Scene>& sceneUnloaded() {
    return Runtime::Current().sceneUnloaded;
}

}  // namespace engine::SceneManager
