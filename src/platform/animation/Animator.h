#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/HumanBodyBones.h"
#include "platform/animation/HumanSkeleton.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

/// Plays a controller on a humanoid skeleton. Once per frame, at the animation stage: advances the
/// states and cross-fades of every layer, takes at most one transition per layer, poses the bones,
/// sends the animation events whose time was passed (once per pass, also over loop wraps and long
/// frames; during a cross-fade those of both states) to the AnimationEventReceivers of its own object,
/// then runs the IK pass: OnAnimatorIK(layer)
/// on the Behaviours of its own object for each layer with the IK pass, then the bone local-rotation
/// overrides, then the hand goals.
class Animator : public Behaviour {
public:
    // Authored by the content builders.
    std::shared_ptr<const AnimatorController> runtimeAnimatorController;
    HumanSkeleton avatar;
    float speed = 1;

    // --- parameters (an unknown name or a wrong type logs an error and changes nothing) ---------
    void SetBool(std::string_view name, bool value);
    /// The bool's value, or whether the trigger is set; false for an unknown name.
    bool GetBool(std::string_view name) const;
    /// Sets the trigger until a transition that tests it fires (which consumes it) or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // --- IK: goals in world space; goals and weights keep their values until set again -------------
    void SetIKPosition(AvatarIKGoal goal, Vector3 position);
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
    /// Weights in [0, 1]: 0 leaves the animated hand, 1 puts it on the goal.
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
    Quaternion GetIKRotation(AvatarIKGoal goal) const { return goals_[Index(goal)].rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].rotationWeight; }
    /// Replaces the bone's animated local rotation for this frame. Only inside OnAnimatorIK.
    void SetBoneLocalRotation(HumanBodyBones bone, Quaternion localRotation);
    /// The bone's scene object, or nullptr when the avatar does not bind it.
    Transform* GetBoneTransform(HumanBodyBones bone) const { return avatar.Get(bone); }

    // --- playback state ---------------------------------------------------------------------------
    int layerCount() const { return static_cast<int>(layers_.size()); }
    /// Name of the layer's current state (the source while a cross-fade runs); empty without one.
    std::string_view GetCurrentStateName(int layer) const;
    /// Name of the state a cross-fade is going to; empty when none runs.
    std::string_view GetNextStateName(int layer) const;
    bool IsInTransition(int layer) const;
    /// Seconds of playback of the current state divided by its clip's length (grows past 1).
    float GetNormalizedTime(int layer) const;
    /// Jumps the layer to `state` at `normalizedTime`, cancelling any cross-fade.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    /// Advances by `deltaSeconds` of game time; the animation system calls it every frame.
    void Advance(float deltaSeconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playback {
        int state = -1;
        double time = 0;
        double previousTime = 0;
        bool fresh = true;  // nothing played yet: events at the start time still fire
    };
    struct LayerState {
        Playback current;
        Playback next;
        const AnimatorController::Transition* transition = nullptr;
        float fadeElapsed = 0;
    };
    struct Goal {
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
    };
    struct Pose {
        std::array<Vector3, kHumanBoneCount> position;
        std::array<Quaternion, kHumanBoneCount> rotation;
    };

    static int Index(AvatarIKGoal goal) { return static_cast<int>(goal); }
    bool EnsureController();
    int ParameterOf(std::string_view name, AnimatorController::ParameterType type, const char* call) const;
    void StepLayer(int layer, float dt);
    void AdvancePlayback(int layer, Playback& playback, float dt);
    bool ConditionsHold(const AnimatorController::Transition& transition) const;
    bool ExitTimeReached(int layer, const AnimatorController::Transition& transition) const;
    void StartTransition(int layer, const AnimatorController::Transition& transition);
    void ApplyPose();
    bool SendEvents();
    void RunIKPass();
    void SolveArm(AvatarIKGoal goal, HumanBodyBones upper, HumanBodyBones lower, HumanBodyBones hand);
    const AnimatorController::State& StateOf(int layer, const Playback& playback) const;

    std::shared_ptr<const AnimatorController> controller_;  // what the run-time state was built for
    std::vector<bool> parameters_;
    std::vector<LayerState> layers_;
    std::vector<const AnimationEvent*> pendingEvents_;
    std::array<Goal, 2> goals_;
    std::vector<std::pair<HumanBodyBones, Quaternion>> boneOverrides_;
    std::vector<Ref<Behaviour>> ikBehaviours_;
    bool inIKPass_ = false;
    Pose pose_;
    // The last weighted blend of each (layer, bone) rotation: a third of them repeat frame after frame
    // (a state that holds a pose), and the same inputs give the same bits.
    struct Blend {
        Quaternion below{0, 0, 0, 0}, above{0, 0, 0, 0}, result{1, 0, 0, 0};
        float weight = -1;
    };
    std::vector<Blend> blends_;
    // Each bone's last posed rotation and that rotation normalised, as the transform would store it.
    struct Placed {
        bool known = false;
        Quaternion rotation{1, 0, 0, 0}, normalized{1, 0, 0, 0};
    };
    std::array<Placed, kHumanBoneCount> placed_;
};

}  // namespace engine
