#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Object;
class RoutineScheduler;
class Transform;

/// Points of the frame where engine facilities (physics, animation, tweens, cameras, rendering, UI
/// input) plug in.
///
/// One frame, in order:
///  1. Input: pointer events to the UI.
///  2. Start of components enabled since the last frame.
///  3. Fixed steps while the accumulator holds a step (at most `maxFixedStepsPerFrame`), each:
///     FixedUpdate -> PhysicsStep hooks (step, then contact callbacks) -> routines waiting for the step.
///  4. Update; then routines waiting for the frame, seconds, real seconds or a condition.
///  5. Animation (state machines, events, IK pass), then Tweens.
///  6. LateUpdate; then CameraBrain; then Render.
///  7. End of frame: delayed and deferred destroys, then scene loads and background operations.
enum class FrameStage { Input, PhysicsStep, Animation, Tweens, CameraBrain, Render, EndOfFrame };
inline constexpr int kFrameStages = 7;

/// A test of a component's dynamic type (asked of one component per type), numbered from 0 up
/// across the process so that a runtime keeps what it answered per type at hand. Made once per tested
/// type: see TypeTestFor in Prefab.h.
struct TypeTest {
    bool (*matches)(Component&);
    std::size_t number;
    static std::size_t Next();
};

/// A facility that lives as long as its runtime (the physics world, the tween runner, ...).
class RuntimeService {
public:
    virtual ~RuntimeService() = default;
};

/// The engine: every scene object, the scenes, time, routines and the frame loop. Exactly one is
/// current at a time (the one made last); the static facades (Time, SceneManager, GameObject::Create,
/// Destroy, ...) act on it. Main thread only.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    // --- the frame loop -------------------------------------------------------------------------
    /// Runs one frame of `realSeconds` (clamped to `maximumDeltaTime`) in the order above.
    void Frame(float realSeconds);
    int maxFixedStepsPerFrame = 8;
    float maximumDeltaTime = 1.0f / 3.0f;
    /// Adds `hook` at `stage`; hooks of a stage run in the order added. Returns an id for RemoveHook.
    int AddHook(FrameStage stage, std::function<void()> hook);
    void RemoveHook(int id);

    /// The service of type T, made on first use with `T(Runtime&)`. Services go after every object.
    template <class T>
    T& Service() {
        if (T* found = FindService<T>()) return *found;
        services_.emplace_back(typeid(T), std::make_unique<T>(*this));
        return static_cast<T&>(*services_.back().second);
    }
    template <class T>
    T* FindService() {
        // Asked many times a frame: the type's own name by address first, so that the other services
        // cost no string comparison; then by name, for a type whose name lives twice.
        for (auto& [type, service] : services_)
            if (type.name() == typeid(T).name()) return static_cast<T*>(service.get());
        for (auto& [type, service] : services_)
            if (type == typeid(T)) return static_cast<T*>(service.get());
        return nullptr;
    }

    // --- application --------------------------------------------------------------------------
    /// OnApplicationPause(paused) on every active component, then `applicationPaused`.
    void NotifyApplicationPause(bool paused);
    /// OnApplicationQuit on every active component, then `applicationQuitting`, then every object is
    /// destroyed. Runs once. Called inside a frame (a hook, a routine, a build), it takes effect at the
    /// end of that frame.
    void Quit();
    /// True inside a frame, a running routine or a build: what would free them waits for the end.
    bool insideFrame() const;
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool hasQuit() const { return hasQuit_; }
    Event<bool> applicationPaused;
    Event<> applicationQuitting;

    // --- scenes ---------------------------------------------------------------------------------
    void SetBuildList(std::vector<SceneEntry> scenes);
    const std::vector<SceneEntry>& buildList() const { return buildList_; }
    int BuildIndexOf(std::string_view name) const;
    /// Loads a build-list scene in single mode right now (start-up, tools); inside a frame the load
    /// happens at its end instead. Returns false, logging an error, for an unknown scene.
    bool LoadSceneNow(int buildIndex);
    /// Single-mode load at the end of this frame.
    bool RequestLoad(int buildIndex);
    AsyncOperation RequestLoadAsync(int buildIndex, LoadSceneMode mode);
    AsyncOperation RequestUnload(Scene scene);
    Scene activeScene() const { return Scene(activeScene_); }
    bool SetActiveScene(Scene scene);
    std::vector<Scene> loadedScenes() const;
    Scene SceneByName(std::string_view name) const;
    Scene SceneByBuildIndex(int buildIndex) const;
    Event<Scene, Scene> activeSceneChanged;
    Event<Scene, LoadSceneMode> sceneLoaded;
    Event<Scene> sceneUnloaded;

    // --- objects -------------------------------------------------------------------------------
    /// Visits every live object of a loaded scene (and the survivors), in creation order.
    void ForEachObject(bool includeInactive, const std::function<void(GameObject&)>& visit) const;
    /// Appends the live components that `test` accepts (asked once per type of component) on objects
    /// ForEachObject visits, in the order it visits them. Costs a walk over the components of the
    /// accepted types only.
    void FindComponents(const TypeTest& test, bool includeInactive, std::vector<Component*>& out);
    /// The first component FindComponents would give, or null.
    Component* FindFirstComponent(const TypeTest& test, bool includeInactive);
    std::size_t objectCount() const;
    std::size_t routineCount() const;
    void Destroy(Object* object, float delaySeconds);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);
    /// Builders run between Begin and End: components added meanwhile wake (Awake, OnEnable) at End,
    /// in creation order. Builds nest; each End wakes only what its own build added.
    void BeginBuild(int sceneHandle = 0);
    void EndBuild();

    // --- time ---------------------------------------------------------------------------------
    struct Clock {
        double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1;
        std::int64_t frameCount = 0, physicsStepCount = 0;
        bool inFixedStep = false;
        int targetFrameRate = -1;
        bool isEditor = false, isDebugBuild = false;
    };
    const Clock& clock() const { return clock_; }
    Clock& clock() { return clock_; }
    RoutineScheduler& routines() { return *routines_; }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;
    friend class Scene;

    struct SceneRecord {
        int handle;
        std::string name;
        int buildIndex;
        bool loaded = true;
    };
    struct PendingOp {
        enum Kind { Load, Unload } kind;
        int buildIndex = -1;
        int sceneHandle = 0;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation::State> state;
        int framesWaited = 0;
    };
    struct Hook {
        int id;
        std::function<void()> run;
        bool removed = false;  // while a pass runs; dropped after it
    };
    struct Delayed {
        std::shared_ptr<LifeToken> life;
        Object* object;
        double time;
    };

    void RunHooks(FrameStage stage);
    void DropRemovedHooks();
    void RunStarts();
    template <class F>
    void ForEachBehaviour(int list, const char* hook, F&& call);
    // The report of a frame hook that threw; out of line, and finding the behaviour in its slot, so
    // that the pass keeps nothing for it.
    [[gnu::noinline]] void HookFailed(int list, std::size_t at, const char* hook);
    void FrameBody(float realSeconds);
    void EndOfFrame();
    void ProcessDestroys();
    void ProcessSceneOps();
    void BuildScene(int buildIndex, LoadSceneMode mode, const std::shared_ptr<AsyncOperation::State>& op);
    void UnloadScene(int handle);

    // object bookkeeping
    void Register(GameObject* object, std::unique_ptr<GameObject> owned);
    void RegisterComponent(Component* component);
    void UnregisterComponent(Component* component);
    bool Visible(const GameObject& object, bool includeInactive) const;
    void RegisterBehaviour(Behaviour* behaviour, unsigned frameHooks);
    void ForgetBehaviour(Behaviour* behaviour);
    int TargetSceneForNewRoot() const;
    const SceneRecord* FindScene(int handle) const;
    SceneRecord* FindScene(int handle);
    void Wake(Behaviour* behaviour);
    void RefreshEnabled(Behaviour* behaviour);
    void SyncHookReady(Behaviour* behaviour);
    void RefreshActive(GameObject& object);
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void FreeObject(GameObject& object);
    // Where FindComponents puts `c`: its object's place, then its place among the object's components.
    static std::pair<std::size_t, std::size_t> PlaceOf(const Component& c);

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null slots compacted per frame
    std::vector<Behaviour*> behaviours_;                // creation order; null slots compacted per frame
    // A place in a hook list: the behaviour, and in the low bit of its address whether the pass skips
    // it (not enabled, active and started, or forgotten), so that the pass reads one word a behaviour
    // in order and touches a behaviour only to call it.
    class HookSlot {
    public:
        static constexpr std::uintptr_t kSkip = 1;
        explicit HookSlot(Behaviour* b) : word_(reinterpret_cast<std::uintptr_t>(b) | kSkip) {}
        Behaviour* behaviour() const { return reinterpret_cast<Behaviour*>(word_ & ~kSkip); }
        void SetReady(bool ready) { word_ = (word_ & ~kSkip) | (ready ? 0 : kSkip); }
        void Forget() { word_ = kSkip; }
        // The pass's test and the behaviour it calls, from one load: the word is the bare address
        // exactly when the behaviour is to be called.
        std::uintptr_t word() const { return word_; }
        static bool Ready(std::uintptr_t word) { return (word & kSkip) == 0; }

    private:
        std::uintptr_t word_;
    };
    // Those that override FixedUpdate, Update, LateUpdate, in the same order.
    std::vector<HookSlot> hookLists_[3];
    // The end of the list a behaviour pass walks, which it reads after each call; cleared to end the
    // pass's loop early.
    std::uintptr_t hookPassEnd_ = 0;
    std::vector<Behaviour*> pendingStart_;
    std::vector<std::vector<Ref<Behaviour>>> buildStack_;
    std::vector<int> buildScenes_;
    std::vector<std::pair<std::shared_ptr<LifeToken>, Object*>> deferredDestroys_;
    std::vector<Delayed> delayedDestroys_;
    std::vector<SceneRecord> scenes_;
    std::vector<SceneEntry> buildList_;
    std::vector<PendingOp> pendingOps_;
    // Per stage, in the order added; a hook stays where it is while a pass may run it.
    std::vector<std::unique_ptr<Hook>> hooks_[kFrameStages];
    int hookPasses_ = 0;
    bool hooksRemoved_ = false;
    std::vector<std::pair<std::type_index, std::unique_ptr<RuntimeService>>> services_;
    // Live components by the number of their dynamic type.
    std::vector<std::vector<Component*>> byType_;
    // Times a list of `byType_` has gone from empty to not.
    std::size_t typeListsFilled_ = 0;
    // By the number of a test of FindComponents: the numbers of the types it accepts, and of those it
    // could not be asked about yet (no live member then); numbers from `judged` on are new to it.
    struct TypeMatches {
        std::vector<std::size_t> accepted;
        std::vector<std::size_t> unasked;
        std::size_t judged = 0;
        std::size_t filled = 0;  // typeListsFilled_ when last looked at
    };
    std::vector<TypeMatches> typeMatches_;
    const std::vector<std::size_t>& TypesMatching(const TypeTest& test);
    std::unique_ptr<RoutineScheduler> routines_;
    Clock clock_;
    double fixedAccumulator_ = 0;
    int activeScene_ = 0;
    int nextSceneHandle_ = 1;
    int survivorScene_ = 0;
    int nextHookId_ = 1;
    int frameDepth_ = 0;
    bool needsCompaction_ = false;
    bool quitRequested_ = false;
    bool hasQuit_ = false;
    Runtime* previous_ = nullptr;
};

}  // namespace engine
