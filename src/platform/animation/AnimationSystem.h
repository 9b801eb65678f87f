#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"

namespace engine {

class Animator;

/// Runs every enabled animator once per frame, at the animation stage, in the order they were
/// enabled. Made on first use through `Runtime::Service<AnimationSystem>()`.
class AnimationSystem : public RuntimeService {
public:
    explicit AnimationSystem(Runtime& runtime);
    ~AnimationSystem() override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    /// Advances every animator by `deltaSeconds` (the frame hook passes the scaled frame time).
    void Update(float deltaSeconds);
    std::size_t animatorCount() const { return animators_.size(); }

private:
    Runtime& runtime_;
    int hook_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animator>> snapshot_;
};

}  // namespace engine
