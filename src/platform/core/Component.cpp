/*
 * Forwards a component's object queries to its GameObject and manages a behaviour's enabled flag
 * and routines. The scheduler runs the routines; the behaviour holds only weak references, used to
 * stop them together.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Runtime.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Runtime::Current().RefreshEnabled(this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // Tests the object, not enabled_: a disabled behaviour on an active object can still start
    // routines.
    if (!IsAlive() || !gameObject().activeInHierarchy()) {
        Log::Error("StartRoutine: '" + gameObject().name() + "' is inactive; the routine does not run");
        return RoutineHandle();
    }
    // Clears out ended routines at each start, so the list does not grow with every one ever run.
    std::erase_if(routines_, [](const std::weak_ptr<RoutineState>& w) {
        auto s = w.lock();
        return !s || s->finished;
    });
    RoutineScheduler& scheduler = Runtime::Current().routines();
    auto state = scheduler.Register(*this, std::move(routine));
    if (state->finished) return RoutineHandle();
    routines_.push_back(state);
    RoutineHandle handle(state);
    // The routine may destroy this component before its first wait: nothing here touches `this` after.
    scheduler.Resume(*state);
    // The local shared pointer keeps the state readable even if the component is gone.
    return state->finished ? RoutineHandle() : handle;
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    handle.Stop();
}

void Behaviour::StopAllRoutines() {
    // Emptied before stopping, so the loop walks a list that no longer belongs to the component.
    auto list = std::move(routines_);
    routines_.clear();
    for (auto& weak : list)
        if (auto state = weak.lock()) state->scheduler->Stop(*state);
}

}  // namespace engine
