#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/core/Time.h"

namespace engine {

AnimationSystem::AnimationSystem(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.AddHook(FrameStage::Animation, [this] { Update(Time::deltaTime()); });
}

AnimationSystem::~AnimationSystem() {
    runtime_.RemoveHook(hook_);
}

void AnimationSystem::Add(Animator& animator) {
    for (const auto& a : animators_)
        if (a.get() == &animator) return;
    animators_.emplace_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    std::erase_if(animators_, [&](const Ref<Animator>& a) { return a.get() == &animator || !a; });
}

void AnimationSystem::Update(float deltaSeconds) {
    // Event handlers may enable or disable animators; walk a snapshot. Its memory is kept from frame
    // to frame (a nested update finds it taken and makes its own).
    std::vector<Ref<Animator>> snapshot = std::move(snapshot_);
    snapshot.assign(animators_.begin(), animators_.end());
    for (const auto& animator : snapshot)
        if (animator && animator->isActiveAndEnabled()) animator->Advance(deltaSeconds);
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    snapshot.clear();
    snapshot_ = std::move(snapshot);
}

}  // namespace engine
