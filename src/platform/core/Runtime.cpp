#include "platform/core/Runtime.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Failure.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"

namespace engine {
namespace {
Runtime* current = nullptr;
}  // namespace

Runtime::Runtime() : routines_(std::make_unique<RoutineScheduler>(*this)) {
    previous_ = current;
    current = this;
    survivorScene_ = nextSceneHandle_++;
    scenes_.push_back({survivorScene_, "DontDestroyOnLoad", -1, true});
    activeScene_ = nextSceneHandle_++;
    scenes_.push_back({activeScene_, "Untitled", -1, true});
}

Runtime::~Runtime() {
    // Objects go first: their OnDestroy may still reach services and routines.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->transform().parent()) roots.push_back(o.get());
    for (GameObject* root : roots)
        if (root->IsAlive() && !root->destroying_) DestroyObjectNow(*root);
    objects_.clear();
    routines_->StopAll();
    while (!services_.empty())
        services_.pop_back();
    current = previous_;
}

Runtime& Runtime::Current() {
    if (!current) {
        Log::Error("no engine runtime exists");
        std::abort();
    }
    return *current;
}

bool Runtime::HasCurrent() {
    return current != nullptr;
}

// --- frame loop ------------------------------------------------------------------------------------

int Runtime::AddHook(FrameStage stage, std::function<void()> hook) {
    int id = nextHookId_++;
    hooks_[static_cast<int>(stage)].push_back(std::make_unique<Hook>(Hook{id, std::move(hook)}));
    return id;
}

void Runtime::RemoveHook(int id) {
    for (auto& list : hooks_)
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->id != id) continue;
            // A pass may be running this very hook: it goes once no pass runs.
            if (hookPasses_ > 0) {
                (*it)->removed = true;
                hooksRemoved_ = true;
            } else {
                list.erase(it);
            }
            return;
        }
}

void Runtime::RunHooks(FrameStage stage) {
    auto& list = hooks_[static_cast<int>(stage)];
    // Hooks added meanwhile wait for the next pass; removed ones are skipped, and freed after it.
    const std::size_t n = list.size();
    if (n == 0) return;
    ++hookPasses_;
    for (std::size_t i = 0; i < n; ++i)
        if (Hook* h = list[i].get(); !h->removed) Guarded(nullptr, "frame hook", h->run);
    if (--hookPasses_ == 0 && hooksRemoved_) DropRemovedHooks();
}

void Runtime::DropRemovedHooks() {
    hooksRemoved_ = false;
    for (auto& list : hooks_)
        std::erase_if(list, [](const std::unique_ptr<Hook>& h) { return h->removed; });
}

template <class F>
void Runtime::ForEachBehaviour(int list, const char* hook, F&& call) {
    static_assert(alignof(Behaviour) > HookSlot::kSkip);
    auto& behaviours = hookLists_[list];
    const std::size_t n = behaviours.size();
    for (std::size_t i = 0; i < n;) {
        // Kept across the calls: a behaviour registered meanwhile, which may move the list, ends the
        // loop below (see RegisterBehaviour) and the list is found anew.
        const HookSlot* const slots = behaviours.data();
        const HookSlot* const end = slots + n;
        const HookSlot* at = slots + i;
        hookPassEnd_ = reinterpret_cast<std::uintptr_t>(end);
        for (;;) {
            // Past the slot before the call, so that only one place in the list is kept across it.
            const std::uintptr_t word = (at++)->word();
            if (HookSlot::Ready(word)) {
                // As Guarded, without holding the life token per call: a destroyed behaviour has left
                // its slot.
                try {
                    call(*reinterpret_cast<Behaviour*>(word));
                } catch (...) {
                    HookFailed(list, static_cast<std::size_t>(at - slots) - 1, hook);
                }
                // Only a call can end the pass early.
                if (reinterpret_cast<std::uintptr_t>(at) < hookPassEnd_) continue;
                break;
            }
            if (at == end) break;
        }
        i = static_cast<std::size_t>(at - slots);
    }
    // A pass run from a call of another would leave its own end for that one.
    hookPassEnd_ = 0;
}

void Runtime::HookFailed(int list, std::size_t at, const char* hook) {
    // Until the end of the frame a slot keeps its behaviour, or is forgotten with it.
    Behaviour* b = hookLists_[list][at].behaviour();
    ReportFailure(b, hook, b == nullptr);
}

void Runtime::RunStarts() {
    // Start may enable further components; they start in the same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        if (!b || b->started_ || !b->activeEnabled_) continue;
        b->started_ = true;
        SyncHookReady(b);
        pendingStart_[i] = nullptr;
        Guarded(b, "Start", [b] { b->Start(); });
    }
    // Components that are not enabled and active leave the list; becoming so puts them back (see
    // RefreshEnabled), so the list never fills up with the inactive parts of clones.
    std::erase_if(pendingStart_,
                  [](Behaviour* b) { return b == nullptr || b->started_ || !b->activeEnabled_; });
}

void Runtime::Frame(float realSeconds) {
    if (hasQuit_) return;
    ++frameDepth_;
    FrameBody(realSeconds);
    --frameDepth_;
    // Only here, outside every hook and routine, may the quit free what they run on.
    if (quitRequested_ && !insideFrame()) Quit();
}

bool Runtime::insideFrame() const {
    return frameDepth_ > 0 || routines_->resuming() || !buildStack_.empty();
}

void Runtime::FrameBody(float realSeconds) {
    Clock& c = clock_;
    float dt = std::clamp(realSeconds, 0.0f, maximumDeltaTime);
    ++c.frameCount;
    c.unscaledDeltaTime = dt;
    c.deltaTime = dt * c.timeScale;
    c.unscaledTime += dt;
    c.realtime += realSeconds;
    c.time += c.deltaTime;

    RunHooks(FrameStage::Input);
    RunStarts();

    fixedAccumulator_ += static_cast<double>(c.deltaTime);
    int steps = 0;
    const double step = c.fixedDeltaTime;
    while (fixedAccumulator_ + 1e-9 >= step && steps < maxFixedStepsPerFrame) {
        c.inFixedStep = true;
        c.fixedTime += step;
        ForEachBehaviour(0, "FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
        RunHooks(FrameStage::PhysicsStep);
        ++c.physicsStepCount;
        routines_->ResumePhysicsWaiters();
        c.inFixedStep = false;
        fixedAccumulator_ -= step;
        ++steps;
        RunStarts();
    }
    // A frame too long for the step cap drops the rest rather than spiralling.
    if (steps == maxFixedStepsPerFrame && fixedAccumulator_ > step) fixedAccumulator_ = 0;
    c.inFixedStep = false;

    RunStarts();
    ForEachBehaviour(1, "Update", [](Behaviour& b) { b.Update(); });
    routines_->ResumeFrameWaiters();
    RunHooks(FrameStage::Animation);
    RunHooks(FrameStage::Tweens);
    ForEachBehaviour(2, "LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
    RunHooks(FrameStage::CameraBrain);
    RunHooks(FrameStage::Render);
    EndOfFrame();
}

void Runtime::EndOfFrame() {
    RunHooks(FrameStage::EndOfFrame);
    ProcessDestroys();
    ProcessSceneOps();
    ProcessDestroys();
    routines_->Compact();
    if (needsCompaction_) {
        std::erase(behaviours_, nullptr);
        for (std::size_t i = 0; i < behaviours_.size(); ++i)
            behaviours_[i]->listIndex_ = i;
        for (int list = 0; list < Behaviour::kFrameHooks; ++list) {
            auto& behaviours = hookLists_[list];
            std::size_t kept = 0;
            for (std::size_t i = 0; i < behaviours.size(); ++i) {
                Behaviour* b = behaviours[i].behaviour();
                if (!b) continue;
                behaviours[kept] = behaviours[i];
                b->hookIndex_[list] = kept;
                ++kept;
            }
            behaviours.erase(behaviours.begin() + static_cast<std::ptrdiff_t>(kept), behaviours.end());
        }
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o == nullptr; });
        for (std::size_t i = 0; i < objects_.size(); ++i)
            objects_[i]->listIndex_ = i;
        needsCompaction_ = false;
    }
}

// --- application -----------------------------------------------------------------------------------

void Runtime::NotifyApplicationPause(bool paused) {
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && b->activeEnabled_)
            Guarded(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
    applicationPaused.Raise(paused);
}

void Runtime::Quit() {
    if (hasQuit_) return;
    quitRequested_ = true;
    // Asked for from a hook or a routine: the frame ends first (its loop quits at the end).
    if (insideFrame()) return;
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && b->activeEnabled_)
            Guarded(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
    applicationQuitting.Raise();
    hasQuit_ = true;
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->transform().parent()) roots.push_back(o.get());
    for (GameObject* root : roots)
        if (root->IsAlive() && !root->destroying_) DestroyObjectNow(*root);
    routines_->StopAll();
}

// --- objects ---------------------------------------------------------------------------------------

void Runtime::Register(GameObject* object, std::unique_ptr<GameObject> owned) {
    object->listIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    RegisterComponent(&object->transform());
    RefreshActive(*object);
}

void Runtime::ForgetBehaviour(Behaviour* b) {
    if (b->listIndex_ < behaviours_.size() && behaviours_[b->listIndex_] == b)
        behaviours_[b->listIndex_] = nullptr;
    for (int list = 0; list < Behaviour::kFrameHooks; ++list) {
        auto& behaviours = hookLists_[list];
        std::size_t at = b->hookIndex_[list];
        if ((b->frameHooks_ & (1u << list)) && at < behaviours.size() && behaviours[at].behaviour() == b)
            behaviours[at].Forget();
    }
    std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
}

int Runtime::TargetSceneForNewRoot() const {
    return buildScenes_.empty() ? activeScene_ : buildScenes_.back();
}

void Runtime::RegisterBehaviour(Behaviour* b, unsigned frameHooks) {
    b->isBehaviour_ = true;
    b->listIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    b->frameHooks_ = frameHooks;
    // A behaviour pass may be under way: its hold on the list would not see it move.
    hookPassEnd_ = 0;
    for (int list = 0; list < Behaviour::kFrameHooks; ++list)
        if (frameHooks & (1u << list)) {
            b->hookIndex_[list] = hookLists_[list].size();
            hookLists_[list].emplace_back(b);
        }
    if (!buildStack_.empty()) {
        b->pendingBuild_ = true;
        buildStack_.back().emplace_back(b);
        return;
    }
    Wake(b);
}

void Runtime::BeginBuild(int sceneHandle) {
    buildStack_.emplace_back();
    buildScenes_.push_back(sceneHandle ? sceneHandle : TargetSceneForNewRoot());
}

void Runtime::EndBuild() {
    auto list = std::move(buildStack_.back());
    buildStack_.pop_back();
    // Refs, because a component woken here may destroy others of the same build immediately.
    for (auto& ref : list)
        if (Behaviour* b = ref.get()) b->pendingBuild_ = false;
    // The build's scene stays the target while its components wake, so what Awake creates joins it.
    for (auto& ref : list)
        if (Behaviour* b = ref.get(); b && !b->destroying_) Wake(b);
    buildScenes_.pop_back();
}

void Runtime::Wake(Behaviour* b) {
    if (b->pendingBuild_ || b->destroying_ || !b->gameObject().activeInHierarchy()) return;
    if (!b->awoken_) {
        b->awoken_ = true;
        auto life = b->life();  // Awake may destroy this very component, memory and all
        Guarded(b, "Awake", [b] { b->Awake(); });
        if (!life->alive || b->destroying_) return;
    }
    RefreshEnabled(b);
}

void Runtime::RefreshEnabled(Behaviour* b) {
    if (b->pendingBuild_ || !b->awoken_) return;
    bool want = b->enabled_ && b->gameObject().activeInHierarchy() && !b->destroying_;
    if (want == b->activeEnabled_) return;
    b->activeEnabled_ = want;
    SyncHookReady(b);
    if (want) {
        if (!b->started_) pendingStart_.push_back(b);
        Guarded(b, "OnEnable", [b] { b->OnEnable(); });
    } else {
        Guarded(b, "OnDisable", [b] { b->OnDisable(); });
    }
}

void Runtime::SyncHookReady(Behaviour* b) {
    const bool ready = b->activeEnabled_ && b->started_;
    for (int list = 0; list < Behaviour::kFrameHooks; ++list) {
        auto& behaviours = hookLists_[list];
        std::size_t at = b->hookIndex_[list];
        if ((b->frameHooks_ & (1u << list)) && at < behaviours.size() && behaviours[at].behaviour() == b)
            behaviours[at].SetReady(ready);
    }
}

void Runtime::RefreshActive(GameObject& object) {
    Transform* parent = object.transform().parent();
    bool active = object.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // Every change below walks the whole subtree, so a subtree whose root keeps its state (a re-parent
    // under an object of the same state) holds no object of another state.
    if (active == object.activeInHierarchy_) return;
    // Hooks run below may destroy anything, this object included: everything is reached through Refs.
    auto refreshChildren = [this](GameObject& o) {
        const auto& list = o.transform().children();
        if (list.empty()) return;
        std::vector<Ref<GameObject>> children;
        children.reserve(list.size());
        for (Transform* child : list)
            children.emplace_back(&child->gameObject());
        for (auto& child : children)
            if (GameObject* c = child.get(); c && !c->destroying_) RefreshActive(*c);
    };
    object.activeInHierarchy_ = active;
    Ref<GameObject> self(&object);
    // Components of this object first, then the children, each seeing the state of the moment.
    std::vector<Ref<Behaviour>> behaviours;
    behaviours.reserve(object.components_.size());
    for (auto& c : object.components_)
        if (auto* b = detail::AsBehaviour(c.get())) behaviours.emplace_back(b);
    for (auto& ref : behaviours) {
        Behaviour* b = ref.get();
        if (!b) continue;
        if (active) {
            Wake(b);
        } else {
            b->StopAllRoutines();
            RefreshEnabled(b);
        }
    }
    if (self && !object.destroying_) refreshChildren(object);
}

void Runtime::ForEachObject(bool includeInactive, const std::function<void(GameObject&)>& visit) const {
    std::size_t n = objects_.size();
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* o = objects_[i].get();
        if (o && Visible(*o, includeInactive)) visit(*o);
    }
}

bool Runtime::Visible(const GameObject& o, bool includeInactive) const {
    if (!o.IsAlive() || o.destroying_) return false;
    if (!includeInactive && !o.activeInHierarchy_) return false;
    const SceneRecord* scene = FindScene(o.scene().handle());
    return scene && scene->loaded;
}

std::size_t Runtime::objectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o && o->IsAlive(); }));
}

std::size_t Runtime::routineCount() const {
    return routines_->count();
}

void Runtime::Destroy(Object* object, float delaySeconds) {
    if (!object || !object->IsAlive()) return;
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({object->life(), object, clock_.time + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->destroyRequested_) return;
        go->destroyRequested_ = true;
    }
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Destroy: a transform cannot be destroyed; destroy its object instead");
        return;
    }
    deferredDestroys_.emplace_back(object->life(), object);
}

void Runtime::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (!go->destroying_) DestroyObjectNow(*go);
    } else if (dynamic_cast<Transform*>(object)) {
        Log::Error("DestroyImmediate: a transform cannot be destroyed; destroy its object instead");
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(*c);
    }
}

void Runtime::ProcessDestroys() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->life->alive) {
            it = delayedDestroys_.erase(it);
        } else if (clock_.time + 1e-7 >= it->time) {
            Object* object = it->object;
            it = delayedDestroys_.erase(it);
            Destroy(object, 0);
        } else {
            ++it;
        }
    }
    // OnDestroy may ask for more destroys; they happen in this same pass.
    for (int round = 0; round < 64 && !deferredDestroys_.empty(); ++round) {
        auto list = std::move(deferredDestroys_);
        deferredDestroys_.clear();
        for (auto& [life, object] : list)
            if (life->alive) DestroyImmediate(object);
    }
}

void Runtime::DestroyObjectNow(GameObject& object) {
    // Gather the subtree first: hooks below may re-parent or destroy things.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->destroying_) continue;
        o->destroying_ = true;
        subtree.push_back(o);
        auto& children = o->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    std::vector<std::shared_ptr<LifeToken>> lives;
    lives.reserve(subtree.size());
    for (GameObject* o : subtree)
        lives.push_back(o->life());
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            auto* b = detail::AsBehaviour(c.get());
            if (!b || !b->IsAlive()) continue;
            b->StopAllRoutines();
            b->destroying_ = true;
            if (b->activeEnabled_) {
                b->activeEnabled_ = false;
                SyncHookReady(b);
                Guarded(b, "OnDisable", [b] { b->OnDisable(); });
            }
        }
    }
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            auto* b = detail::AsBehaviour(o->components_[i].get());
            if (b && b->IsAlive() && b->awoken_) Guarded(b, "OnDestroy", [b] { b->OnDestroy(); });
            if (b) b->StopAllRoutines();
        }
    }
    if (Transform* parent = object.transform().parent()) std::erase(parent->children_, &object.transform());
    object.transform().parent_ = nullptr;
    ++Transform::hierarchyChanges_;
    object.transform().InvalidateTree();
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            if (auto* b = detail::AsBehaviour(c.get())) {
                ForgetBehaviour(b);
                // Also what OnDestroy of a later sibling started on it.
                b->StopAllRoutines();
            }
            UnregisterComponent(c.get());
            c->MarkDestroyed();
        }
        o->MarkDestroyed();
    }
    // Free children before parents so no transform outlives the list it sits in.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        o->transform().children_.clear();
        if (o->listIndex_ < objects_.size() && objects_[o->listIndex_].get() == o)
            objects_[o->listIndex_].reset();
    }
    needsCompaction_ = true;
}

void Runtime::DestroyComponentNow(Component& component) {
    auto* b = detail::AsBehaviour(&component);
    GameObject& object = component.gameObject();
    // Its object is being destroyed and walks its component list: the component goes with it.
    if (object.destroying_) return;
    if (b) {
        if (b->destroying_) return;
        b->destroying_ = true;
        b->StopAllRoutines();
        if (b->activeEnabled_) {
            b->activeEnabled_ = false;
            SyncHookReady(b);
            Guarded(b, "OnDisable", [b] { b->OnDisable(); });
        }
        if (b->awoken_) Guarded(b, "OnDestroy", [b] { b->OnDestroy(); });
        b->StopAllRoutines();
        ForgetBehaviour(b);
        needsCompaction_ = true;
    }
    UnregisterComponent(&component);
    component.MarkDestroyed();
    auto& list = object.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) list.erase(it);
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    if (object->transform().parent()) {
        Log::Error("DontDestroyOnLoad only works for root objects: '" + object->name() + "'");
        return;
    }
    object->sceneHandle_ = survivorScene_;
}

}  // namespace engine
