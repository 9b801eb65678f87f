/*
 * Turns scene requests into built or destroyed objects. The request methods check their arguments
 * and queue a PendingOp; ProcessSceneOps works through that queue and hands entries to BuildScene
 * or UnloadScene, while LoadSceneNow builds at once when no frame is running. Every build gets a
 * fresh handle and a record in scenes_, and unloading only clears the record's loaded flag, so an
 * old handle still finds its name. The scene in survivorScene_ is kept out of unloads and of the
 * loaded list, and cannot be made active.
 */
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

// The runtime's scene management: the build list, single and background loads, unloads and the
// active scene.
namespace engine {

// --- scenes ----------------------------------------------------------------------------------------

void Runtime::SetBuildList(std::vector<SceneEntry> scenes) {
    buildList_ = std::move(scenes);
}

int Runtime::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

const Runtime::SceneRecord* Runtime::FindScene(int handle) const {
    for (auto& s : scenes_)
        if (s.handle == handle) return &s;
    return nullptr;
}

// The result points into scenes_, so look it up again after anything that may add a scene.
// Unloaded scenes are found too; callers test loaded themselves.
Runtime::SceneRecord* Runtime::FindScene(int handle) {
    for (auto& s : scenes_)
        if (s.handle == handle) return &s;
    return nullptr;
}

// True means built when called outside a frame, but only queued when called inside one.
bool Runtime::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    // The scene being left may hold the very hook or routine that asked: load once the frame ends.
    if (insideFrame()) return RequestLoad(buildIndex);
    BuildScene(buildIndex, LoadSceneMode::Single, nullptr);
    return true;
}

bool Runtime::RequestLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    // The null state marks a plain load: ProcessSceneOps builds it without the one-frame wait of a
    // background load.
    pendingOps_.push_back({PendingOp::Load, buildIndex, 0, LoadSceneMode::Single, nullptr, 0});
    return true;
}

AsyncOperation Runtime::RequestLoadAsync(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return AsyncOperation();
    }
    auto state = std::make_shared<AsyncOperation::State>();
    pendingOps_.push_back({PendingOp::Load, buildIndex, 0, mode, state, 0});
    return AsyncOperation(state);
}

// The loaded test here covers only the moment of asking. If the same scene is queued twice, the
// second UnloadScene finds it already unloaded and does nothing, yet its operation still finishes
// as done.
AsyncOperation Runtime::RequestUnload(Scene scene) {
    const SceneRecord* record = FindScene(scene.handle());
    if (!record || !record->loaded || scene.handle() == survivorScene_) {
        Log::Error("UnloadSceneAsync: the scene is not loaded");
        return AsyncOperation();
    }
    auto state = std::make_shared<AsyncOperation::State>();
    pendingOps_.push_back({PendingOp::Unload, -1, scene.handle(), LoadSceneMode::Additive, state, 0});
    return AsyncOperation(state);
}

void Runtime::ProcessSceneOps() {
    // Operations run in request order; a held activation holds the ones behind it too.
    // Loads asked for by the scenes built here wait for the next frame.
    std::size_t count = pendingOps_.size();
    std::size_t done = 0;
    for (; done < count; ++done) {
        // Copied, because a builder or listener run below may queue another operation and make
        // pendingOps_ reallocate. The wait counter is therefore raised on the stored entry, not on
        // this copy.
        PendingOp op = pendingOps_[done];
        auto state = op.state;
        if (op.kind == PendingOp::Unload) {
            UnloadScene(op.sceneHandle);
        } else if (!state) {
            BuildScene(op.buildIndex, op.mode, nullptr);
        } else {
            // Background loads report progress for at least one frame before they can activate.
            if (pendingOps_[done].framesWaited++ == 0 || !state->allowSceneActivation) {
                // Breaking before done is raised keeps this entry at the front for the next call.
                // With [unload, background load, load], the first call finishes the unload and
                // stops here; the next builds both loads, if activation is allowed.
                state->progress = 0.9f;
                break;
            }
            BuildScene(op.buildIndex, op.mode, state);
            continue;
        }
        if (state) {
            state->progress = 1.0f;
            state->isDone = true;
            auto keep = state;
            keep->completed.Raise();
        }
    }
    // Removes just the finished entries from the front; held ones and those added during the loop
    // stay in order.
    pendingOps_.erase(pendingOps_.begin(), pendingOps_.begin() + static_cast<std::ptrdiff_t>(done));
}

void Runtime::UnloadScene(int handle) {
    SceneRecord* record = FindScene(handle);
    if (!record || !record->loaded) return;
    // Only roots are collected, since children go with them. They are gathered before any is
    // destroyed, so the walk over objects_ is over by the time destruction can change that list.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->transform().parent() && o->sceneHandle_ == handle) roots.push_back(o.get());
    for (GameObject* root : roots)
        if (root->IsAlive() && !root->destroying_) DestroyObjectNow(*root);
    // Looked up afresh, as a scene added during the destruction could have left the earlier
    // pointer dangling.
    record = FindScene(handle);
    record->loaded = false;
    Scene unloaded(handle);
    if (activeScene_ == handle) {
        activeScene_ = 0;
        // The loop runs on past a match, so the loaded scene added last wins: with 3 and 5 loaded
        // and 4 unloaded, 5 becomes active. If none is left, the handle stays 0, which is the
        // invalid scene.
        for (auto& s : scenes_)
            if (s.loaded && s.handle != survivorScene_) activeScene_ = s.handle;
    }
    sceneUnloaded.Raise(unloaded);
}

void Runtime::BuildScene(int buildIndex, LoadSceneMode mode,
                         const std::shared_ptr<AsyncOperation::State>& op) {
    Scene previousActive(activeScene_);
    if (mode == LoadSceneMode::Single) {
        previousActive = Scene();  // it is unloaded below, so listeners get an invalid scene
        // Handles are collected first because UnloadScene raises sceneUnloaded, and a listener
        // could change scenes_ during a direct walk.
        std::vector<int> handles;
        for (auto& s : scenes_)
            if (s.loaded && s.handle != survivorScene_) handles.push_back(s.handle);
        for (int h : handles)
            UnloadScene(h);
    }
    int handle = nextSceneHandle_++;
    scenes_.push_back({handle, buildList_[static_cast<std::size_t>(buildIndex)].name, buildIndex, true});
    // Set before the builder runs, so code in it already sees the new scene as active. An additive
    // load leaves the active scene alone.
    if (mode == LoadSceneMode::Single) activeScene_ = handle;
    BeginBuild(handle);
    // The builder is copied so that it outlives a SetBuildList call made while it runs.
    auto build = buildList_[static_cast<std::size_t>(buildIndex)].build;
    if (build) build();
    EndBuild();
    // Marked done before the events, so their listeners already see a finished operation;
    // completed comes last, after sceneLoaded.
    if (op) {
        op->progress = 1.0f;
        op->isDone = true;
    }
    if (mode == LoadSceneMode::Single) activeSceneChanged.Raise(previousActive, Scene(handle));
    sceneLoaded.Raise(Scene(handle), mode);
    if (op) {
        auto keep = op;
        keep->completed.Raise();
    }
}

bool Runtime::SetActiveScene(Scene scene) {
    const SceneRecord* record = FindScene(scene.handle());
    if (!record || !record->loaded || scene.handle() == survivorScene_) return false;
    // Choosing the scene that is already active succeeds without raising the event.
    if (scene.handle() == activeScene_) return true;
    Scene previous(activeScene_);
    activeScene_ = scene.handle();
    activeSceneChanged.Raise(previous, scene);
    return true;
}

std::vector<Scene> Runtime::loadedScenes() const {
    std::vector<Scene> out;
    for (auto& s : scenes_)
        if (s.loaded && s.handle != survivorScene_) out.emplace_back(s.handle);
    return out;
}

Scene Runtime::SceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.loaded && s.name == name) return Scene(s.handle);
    return Scene();
}

// The test for a non-negative index keeps -1 from matching scenes that are outside the build list.
Scene Runtime::SceneByBuildIndex(int buildIndex) const {
    for (auto& s : scenes_)
        if (s.loaded && s.buildIndex == buildIndex && buildIndex >= 0) return Scene(s.handle);
    return Scene();
}

}  // namespace engine
