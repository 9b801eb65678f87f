#include <benchmark/benchmark.h>

#include <filesystem>

#include "HumanoidRig.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/ragdoll/HumanRagdollBuilder.h"

namespace {

using engine::AvatarIKGoal;
using engine::HumanBodyBones;

// Holds the bow hand and the string hand on goals and turns the chest, as an aiming archer does.
class AimingIK : public engine::Behaviour {
public:
    void OnAnimatorIK(int) override {
        auto* animator = GetComponent<engine::Animator>();
        const engine::Vector3 base = transform().position();
        animator->SetIKPosition(AvatarIKGoal::LeftHand, base + engine::Vector3(-0.1f, 1.5f, 0.5f));
        animator->SetIKRotation(AvatarIKGoal::LeftHand, engine::Math::Euler(0, 0, 90));
        animator->SetIKPosition(AvatarIKGoal::RightHand, base + engine::Vector3(0.05f, 1.5f, 0.1f));
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1);
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        animator->SetBoneLocalRotation(HumanBodyBones::UpperChest, engine::Math::Euler(0, 0, pitch));
    }
    float pitch = 15;
};

// Takes the clips' events the way the game's event retranslator does.
class EventSink : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    bool OnAnimationEvent(std::string_view function, std::string_view) override {
        return function == "InvokeEvent";
    }
};

// Two aiming archers 16 m apart, with or without their ragdolls; false (the benchmark skipped) when
// the sample controller does not load.
bool BuildTwoArchers(benchmark::State& state, bool withRagdolls) {
    auto controller = engine::AnimatorController::Load(std::filesystem::path(ARCHER_SOURCE_DIR) /
                                                       "assets/animation/sample/archer.json");
    if (!controller) {
        state.SkipWithError("sample controller did not load");
        return false;
    }
    for (float x : {-8.0f, 8.0f}) {
        engine::Animator* animator = testing_support::BuildHumanoid("Archer", {x, 0, 0}, controller);
        animator->gameObject().AddComponent<AimingIK>();
        animator->gameObject().AddComponent<EventSink>();
        if (withRagdolls) engine::HumanRagdollBuilder::Build(*animator);
        animator->SetBool("StartAim", true);
    }
    return true;
}

void AnimatorUpdateOfTwoArchersWithIK(benchmark::State& state) {
    engine::Runtime runtime;
    if (!BuildTwoArchers(state, false)) return;
    auto& system = runtime.Service<engine::AnimationSystem>();
    for (auto _ : state) {
        system.Update(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.counters["animators"] = static_cast<double>(system.animatorCount());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(AnimatorUpdateOfTwoArchersWithIK);

// A whole headless frame (physics step included) of the same two archers, each with its kinematic
// ragdoll following the animated bones, as in a duel between shots.
void FrameOfTwoArchersWithKinematicRagdolls(benchmark::State& state) {
    engine::Runtime runtime;
    if (!BuildTwoArchers(state, true)) return;
    runtime.Frame(1.0f / 60.0f);
    for (auto _ : state)
        runtime.Frame(1.0f / 60.0f);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FrameOfTwoArchersWithKinematicRagdolls);

}  // namespace

BENCHMARK_MAIN();
