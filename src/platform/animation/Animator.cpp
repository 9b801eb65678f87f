/*
 * Moves the states of each layer forward in time, turns them into one skeleton pose and lets game
 * code react to it. Advance drives a frame: StepLayer moves playback and picks a transition,
 * AdvancePlayback queues the events passed, ApplyPose writes the bones, SendEvents delivers the
 * queue and RunIKPass adjusts the result. EnsureController rebuilds parameters_ and layers_ when
 * another controller has been assigned, so indices and transition pointers in that state belong to
 * controller_, not to runtimeAnimatorController. Handlers can destroy the animator, which is why
 * the last two steps hold a Ref to it.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/TwoBoneIK.h"
#include "platform/core/Failure.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

using Controller = AnimatorController;

// Loop passes a single advance may cover before the rest is dropped: a guard against absurd speeds,
// far beyond any real frame.
constexpr double kMaxLoopPasses = 1000;

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Compares raw bytes instead of values: 0.0 and -0.0 differ, and a NaN equals an identical NaN. A
// needless mismatch costs just a repeated write or blend. T must have no padding, whose bytes
// would be compared too.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Most bones hold the same pose frame after frame (a clip keys only a few). Writing it again would
// mark the bone's whole subtree as moved, and everything that follows the bones would place itself
// anew; a value equal to the last bit is left where it is. Rotations compare as the setter stores them.
void PlaceBone(Transform& bone, Vector3 position, Quaternion rotation, const Quaternion& normalized) {
    if (!SameBits(bone.localPosition(), position)) bone.SetLocalPosition(position);
    if (!SameBits(bone.localRotation(), normalized)) bone.SetLocalRotation(rotation);
}

}  // namespace

// --- parameters ------------------------------------------------------------------------------------

int Animator::ParameterOf(std::string_view name, Controller::ParameterType type, const char* call) const {
    // The setters run EnsureController first, so a null here means that no controller is assigned,
    // not that the run-time state is behind.
    if (!controller_) {
        Log::Error(std::string("Animator.") + call + " " + Quoted(name) + " on " +
                   Quoted(gameObject().name()) + ": the animator has no controller");
        return -1;
    }
    int index = controller_->FindParameter(name);
    if (index < 0) {
        Log::Error(std::string("Animator.") + call + ": parameter " + Quoted(name) + " does not exist on " +
                   Quoted(gameObject().name()));
        return -1;
    }
    if (controller_->parameters[index].type != type) {
        Log::Error(std::string("Animator.") + call + ": parameter " + Quoted(name) + " on " +
                   Quoted(gameObject().name()) + " is not a " +
                   (type == Controller::ParameterType::Bool ? "bool" : "trigger"));
        return -1;
    }
    // The index fits parameters_ as well, since EnsureController adds one entry per controller
    // parameter in the same order.
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    EnsureController();
    int index = ParameterOf(name, Controller::ParameterType::Bool, "SetBool");
    if (index >= 0) parameters_[index] = value;
}

bool Animator::GetBool(std::string_view name) const {
    // Reading may be the first touch after the controller was assigned.
    const_cast<Animator*>(this)->EnsureController();
    int index = controller_ ? controller_->FindParameter(name) : -1;
    if (index < 0) {
        Log::Error("Animator.GetBool: parameter " + Quoted(name) + " does not exist on " +
                   Quoted(gameObject().name()));
        return false;
    }
    return parameters_[index];
}

void Animator::SetTrigger(std::string_view name) {
    EnsureController();
    int index = ParameterOf(name, Controller::ParameterType::Trigger, "SetTrigger");
    if (index >= 0) parameters_[index] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    EnsureController();
    int index = ParameterOf(name, Controller::ParameterType::Trigger, "ResetTrigger");
    if (index >= 0) parameters_[index] = false;
}

// --- IK goals --------------------------------------------------------------------------------------

void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) {
    goals_[Index(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
    // Kept at unit length because SolveArm uses it as an end point of Slerp.
    goals_[Index(goal)].rotation = glm::normalize(rotation);
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[Index(goal)].positionWeight = Math::Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[Index(goal)].rotationWeight = Math::Clamp01(weight);
}

// Queues the rotation instead of writing it. RunIKPass applies the queue in order once the
// handlers of all layers have run, so the later call wins when a bone is set twice, and until then
// the bone's transform still shows the animated rotation.
void Animator::SetBoneLocalRotation(HumanBodyBones bone, Quaternion localRotation) {
    if (!inIKPass_) {
        Log::Error("Animator.SetBoneLocalRotation on " + Quoted(gameObject().name()) +
                   " outside OnAnimatorIK: ignored");
        return;
    }
    if (!avatar.Get(bone)) {
        Log::Error("Animator.SetBoneLocalRotation: bone " + std::string(HumanBodyBoneName(bone)) +
                   " is not bound on " + Quoted(gameObject().name()));
        return;
    }
    boneOverrides_.emplace_back(bone, glm::normalize(localRotation));
}

// --- state -----------------------------------------------------------------------------------------

bool Animator::EnsureController() {
    // Compares pointers: assigning the same controller again keeps playback and parameters, while
    // a different one starts everything afresh. Two nulls also match, hence the second test.
    if (controller_ == runtimeAnimatorController) return controller_ != nullptr;
    controller_ = runtimeAnimatorController;
    parameters_.clear();
    layers_.clear();
    // Without a controller both lists stay empty, so layerCount() is 0 and loops over the layers
    // do nothing.
    if (!controller_) return false;
    // A trigger starts unset whatever its defaultValue says.
    for (const auto& p : controller_->parameters)
        parameters_.push_back(p.type == Controller::ParameterType::Bool && p.defaultValue);
    // The list was cleared above, so each layer gets a new LayerState with no transition and fresh
    // playback.
    layers_.resize(controller_->layers.size());
    for (std::size_t i = 0; i < layers_.size(); ++i)
        layers_[i].current.state = controller_->layers[i].defaultState;
    return true;
}

// Needs a non-null controller_, a valid layer and a playback whose state index is already set.
const Controller::State& Animator::StateOf(int layer, const Playback& playback) const {
    return controller_->layers[layer].states[playback.state];
}

// The state queries do not call EnsureController: after a new controller is assigned they report
// the old one until Advance, Play or a parameter call picks it up.
std::string_view Animator::GetCurrentStateName(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return {};
    return StateOf(layer, layers_[layer].current).name;
}

std::string_view Animator::GetNextStateName(int layer) const {
    if (!IsInTransition(layer)) return {};
    return StateOf(layer, layers_[layer].next).name;
}

bool Animator::IsInTransition(int layer) const {
    return controller_ && layer >= 0 && layer < layerCount() && layers_[layer].transition != nullptr;
}

float Animator::GetNormalizedTime(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return 0;
    const Playback& p = layers_[layer].current;
    // Time is not wrapped for looping clips: 3 seconds into a 2 second clip gives 1.5.
    return static_cast<float>(p.time / StateOf(layer, p).clip->length);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    EnsureController();
    // FindState also rejects a layer out of range, so a valid index makes the access to
    // layers_[layer] below valid too.
    int index = controller_ ? controller_->FindState(layer, state) : -1;
    if (index < 0) {
        Log::Error("Animator.Play: no state " + Quoted(state) + " in layer " + std::to_string(layer) +
                   " of " + Quoted(gameObject().name()));
        return;
    }
    LayerState& l = layers_[layer];
    l.transition = nullptr;
    l.current = Playback{};
    l.current.state = index;
    // Both times start equal, so no stretch counts as already played: 0.5 in a 4 second clip sets
    // both to 2. The new Playback is fresh, so an event at exactly 2 still fires on the next
    // advance. Bones move at that advance, not here.
    l.current.time = l.current.previousTime = normalizedTime * StateOf(layer, l.current).clip->length;
}

void Animator::OnEnable() {
    Runtime::Current().Service<AnimationSystem>().Add(*this);
}

void Animator::OnDisable() {
    // Uses FindService, whose result may be null, because leaving the system is no reason to make
    // one.
    if (auto* system = Runtime::Current().FindService<AnimationSystem>()) system->Remove(*this);
}

// --- the frame -------------------------------------------------------------------------------------

void Animator::Advance(float deltaSeconds) {
    if (!EnsureController()) return;
    // A negative product becomes 0, so a negative speed holds the pose instead of playing
    // backwards.
    const float dt = std::max(0.0f, deltaSeconds * speed);
    pendingEvents_.clear();
    for (int i = 0; i < layerCount(); ++i)
        StepLayer(i, dt);
    // Posing comes before the events, so their handlers see the bones of this frame.
    ApplyPose();
    // False means a handler destroyed this animator; no member may be touched after that.
    if (!SendEvents()) return;
    RunIKPass();
}

// Moves one playback by dt times the state's speed and queues the events passed on the way. The
// time keeps growing over loops; ClipTime turns it into a time within the clip when the pose is
// sampled.
void Animator::AdvancePlayback(int layer, Playback& playback, float dt) {
    const Controller::State& state = StateOf(layer, playback);
    const AnimationClip& clip = *state.clip;
    const double t0 = playback.time;
    double t1 = t0 + static_cast<double>(dt) * state.speed;
    const double length = clip.length;
    // Shortens the step itself, so the event loop below stays bounded and the time beyond the
    // limit is lost.
    if (clip.loop && (t1 - t0) / length > kMaxLoopPasses) t1 = t0 + kMaxLoopPasses * length;
    // An event fires when playback passes its time: (t0, t1], or [t0, t1] on the first advance so an
    // event at the very start is not lost.
    auto passes = [&](double at) { return (at > t0 || (playback.fresh && at >= t0)) && at <= t1; };
    // With a step of 0, playback that is no longer fresh queues nothing, so a paused animator does
    // not repeat an event it stopped on.
    if (!clip.events.empty() && (t1 > t0 || playback.fresh)) {
        if (!clip.loop) {
            for (const auto& e : clip.events)
                if (passes(e.time)) pendingEvents_.push_back(&e);
        } else {
            // Event times are shifted by whole loops. With length 2, an event at 0.5 and a step
            // from 1.9 to 2.6, cycle 0 gives 0.5, which is already past; cycle 1 gives 2.5, which
            // fires; cycle 2 would begin at 4 and ends the loop.
            for (double cycle = std::floor(t0 / length); cycle * length <= t1; ++cycle)
                for (const auto& e : clip.events)
                    if (passes(cycle * length + e.time)) pendingEvents_.push_back(&e);
        }
    }
    playback.previousTime = t0;
    playback.time = t1;
    playback.fresh = false;
}

// Tests that all conditions hold; an empty list does. It only reads triggers, so a transition that
// fails on another condition leaves them set for a later frame.
bool Animator::ConditionsHold(const Controller::Transition& transition) const {
    for (const auto& c : transition.conditions) {
        bool isTrigger = controller_->parameters[c.parameter].type == Controller::ParameterType::Trigger;
        // A trigger condition ignores c.value: it holds when the trigger is set.
        if (isTrigger ? !parameters_[c.parameter] : parameters_[c.parameter] != c.value) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(int layer, const Controller::Transition& transition) const {
    const Playback& p = layers_[layer].current;
    const AnimationClip& clip = *StateOf(layer, p).clip;
    const double n0 = p.previousTime / clip.length;
    const double n1 = p.time / clip.length;
    // Here the exit time is a threshold on total playback and stays reached: 2.5 on a looping clip
    // holds from the middle of the third loop onwards.
    if (!clip.loop || transition.exitTime >= 1) return n1 >= transition.exitTime;
    // A looping state offers an exit time below 1 once per loop, when playback passes it.
    for (double cycle = std::floor(n0); cycle + transition.exitTime <= n1; ++cycle) {
        double at = cycle + transition.exitTime;
        // Works on the stretch this step covered. With exit time 0.75, a step from 1.7 to 1.8
        // contains 1.75 and succeeds; the next, from 1.8 to 1.9, fails, so the conditions must
        // hold in the very step that passes the point or wait a loop. The second half lets an exit
        // time of 0 count when playback starts at 0.
        if (at > n0 || (at >= n0 && p.previousTime == 0)) return true;
    }
    return false;
}

// Consumes the triggers the transition tested, then enters its destination at once or starts a
// cross-fade. Other transitions testing the same trigger, on later layers too, no longer see it
// this frame.
void Animator::StartTransition(int layer, const Controller::Transition& transition) {
    for (const auto& c : transition.conditions)
        if (controller_->parameters[c.parameter].type == Controller::ParameterType::Trigger)
            parameters_[c.parameter] = false;
    LayerState& l = layers_[layer];
    Playback entered;
    // The state must be set before StateOf looks up its clip in the next line.
    entered.state = transition.to;
    // An offset of 0.25 into a 2 second clip starts at 0.5 seconds. The entered state does not
    // move until the next step.
    entered.time = entered.previousTime = transition.offset * StateOf(layer, entered).clip->length;
    if (transition.duration <= 0) {
        l.current = entered;
        l.transition = nullptr;
    } else {
        l.next = entered;
        // Points into the controller's own data, which controller_ keeps alive; EnsureController
        // clears layers_ whenever it swaps controllers. Only positive durations get here, so
        // ApplyPose can divide by the duration.
        l.transition = &transition;
        l.fadeElapsed = 0;
    }
}

// Plays first and checks transitions afterwards, so exit times are measured against the stretch
// just played. Each check returns as soon as it starts a transition, which limits a layer to one
// per step.
void Animator::StepLayer(int layer, float dt) {
    LayerState& l = layers_[layer];
    AdvancePlayback(layer, l.current, dt);
    if (l.transition) {
        AdvancePlayback(layer, l.next, dt);
        // The fade runs on the animator's scaled time but not on the state's own speed.
        l.fadeElapsed += dt;
        // A running fade cannot be interrupted by another transition. With duration 0.25 and steps
        // of 0.1 it returns here twice and finishes on the third step, where the new state's
        // transitions are checked at once.
        if (l.fadeElapsed < l.transition->duration) return;
        l.current = l.next;
        l.transition = nullptr;
    }
    const Controller::Layer& data = controller_->layers[layer];
    for (const auto& t : data.anyStateTransitions) {
        if (t.to == l.current.state && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t)) return StartTransition(layer, t);
    }
    for (const auto& t : data.states[l.current.state].transitions)
        if ((!t.hasExitTime || ExitTimeReached(layer, t)) && ConditionsHold(t))
            return StartTransition(layer, t);
}

// Builds the pose from the rest pose upwards, layer by layer, and writes the transforms at the
// end. Starting from rest each time means IK changes from the previous frame do not leak into this
// one.
void Animator::ApplyPose() {
    // One cache entry per layer and bone: with 20 bones, LeftHand (9) on layer 1 is entry 29.
    // Entries surviving a controller swap do no harm, because they are matched on their full
    // input.
    blends_.resize(static_cast<std::size_t>(layerCount()) * kHumanBoneCount);
    for (int b = 0; b < kHumanBoneCount; ++b) {
        auto bone = static_cast<HumanBodyBones>(b);
        pose_.position[b] = avatar.restPosition(bone);
        pose_.rotation[b] = avatar.restRotation(bone);
    }
    for (int layer = 0; layer < layerCount(); ++layer) {
        const LayerState& l = layers_[layer];
        // The base layer counts fully whatever its weight says, as there is nothing but the rest
        // pose under it.
        const float layerWeight = layer == 0 ? 1.0f : Math::Clamp01(controller_->layers[layer].weight);
        const AnimationClip& from = *StateOf(layer, l.current).clip;
        const float fromTime = from.ClipTime(l.current.time);
        const AnimationClip* to = l.transition ? StateOf(layer, l.next).clip.get() : nullptr;
        const float toTime = to ? to->ClipTime(l.next.time) : 0;
        const float fade = l.transition ? Math::Clamp01(l.fadeElapsed / l.transition->duration) : 0;
        for (int b = 0; b < kHumanBoneCount; ++b) {
            auto bone = static_cast<HumanBodyBones>(b);
            // A clip that does not key a channel shows what lies beneath it (the rest pose on the base
            // layer, the layers below otherwise). Most bones are keyed by neither clip.
            const AnimationClip::BoneCurve& fromCurve = from.curve(bone);
            const AnimationClip::BoneCurve* toCurve = to ? &to->curve(bone) : nullptr;
            if (fromCurve.position.empty() && fromCurve.rotation.empty() &&
                (!toCurve || (toCurve->position.empty() && toCurve->rotation.empty())))
                continue;
            // Both ends start as the pose beneath, so a clip that lacks this channel fades from or
            // to that. If only the target keys it, with 0 beneath and 4 in the clip, a fade of
            // 0.25 gives 1, and a layer weight of 0.5 then gives 0.5.
            Vector3 p0 = pose_.position[b], p1 = pose_.position[b];
            bool hasPosition = from.SamplePosition(bone, fromTime, p0);
            if (to) hasPosition = to->SamplePosition(bone, toTime, p1) || hasPosition;
            if (hasPosition) {
                Vector3 blended = to ? glm::mix(p0, p1, fade) : p0;
                pose_.position[b] = glm::mix(pose_.position[b], blended, layerWeight);
            }
            Quaternion r0 = pose_.rotation[b], r1 = pose_.rotation[b];
            bool hasRotation = from.SampleRotation(bone, fromTime, r0);
            if (to) hasRotation = to->SampleRotation(bone, toTime, r1) || hasRotation;
            if (hasRotation) {
                Quaternion blended = to ? Math::Slerp(r0, r1, fade) : r0;
                Blend& last = blends_[static_cast<std::size_t>(layer) * kHumanBoneCount + b];
                // A new entry has weight -1, which no clamped weight equals, so its first use
                // computes the result.
                if (!SameBits(last.below, pose_.rotation[b]) || !SameBits(last.above, blended) ||
                    !SameBits(last.weight, layerWeight)) {
                    last = {pose_.rotation[b], blended, Math::Slerp(pose_.rotation[b], blended, layerWeight),
                            layerWeight};
                }
                pose_.rotation[b] = last.result;
            }
        }
    }
    for (int b = 0; b < kHumanBoneCount; ++b) {
        Transform* t = avatar.Get(static_cast<HumanBodyBones>(b));
        if (!t) continue;
        Placed& placed = placed_[b];
        // Normalises again only when the blended rotation changed; known forces it the first time.
        if (!placed.known || !SameBits(placed.rotation, pose_.rotation[b]))
            placed = {true, pose_.rotation[b], glm::normalize(pose_.rotation[b])};
        PlaceBone(*t, pose_.position[b], pose_.rotation[b], placed.normalized);
    }
}

bool Animator::SendEvents() {
    if (pendingEvents_.empty()) return true;
    // Handlers may change parameters, swap the controller or destroy things; keep the clips alive and
    // reach every receiver through a handle.
    auto keepAlive = controller_;
    // Works on a copy because a handler that calls Advance on this animator clears and refills
    // pendingEvents_.
    auto events = pendingEvents_;
    Ref<Animator> self(this);
    for (const auto& pending : events) {
        if (!self) return false;
        // Collected anew for each event, so a receiver added or removed by an earlier handler is
        // taken into account.
        std::vector<Ref<Component>> receivers;
        for (auto* r : gameObject().GetComponents<AnimationEventReceiver>())
            receivers.emplace_back(dynamic_cast<Component*>(r));
        bool taken = false;
        for (auto& receiver : receivers) {
            if (!receiver) continue;
            auto* target = dynamic_cast<AnimationEventReceiver*>(receiver.get());
            // A receiver that throws has still taken the event: its failure is logged, not "no receiver".
            bool took = true;
            Guarded(receiver.get(), "animation event", [&] {
                took = target->OnAnimationEvent(pending->functionName, pending->stringParameter);
            });
            // The event goes on to the remaining receivers even after one has taken it.
            taken = took || taken;
            if (!self) return false;
        }
        if (!taken)
            Log::Error("AnimationEvent " + Quoted(pending->functionName) + " on " +
                       Quoted(gameObject().name()) + " has no receiver");
    }
    // Covers an animator destroyed while the last event was handled.
    return self.get() != nullptr;
}

void Animator::RunIKPass() {
    Ref<Animator> self(this);
    boneOverrides_.clear();
    for (int layer = 0; layer < layerCount(); ++layer) {
        if (!controller_->layers[layer].ikPass) continue;
        // The list's memory is kept from frame to frame; a handler that advances this animator again
        // finds it taken and makes its own.
        std::vector<Ref<Behaviour>> behaviours = std::move(ikBehaviours_);
        behaviours.clear();
        // Gathers handles before calling anything, since a handler may add or remove components
        // while the list is walked.
        for (const auto& c : gameObject().components())
            if (auto* b = c->As<Behaviour>(); b && c->IsAlive()) behaviours.emplace_back(b);
        inIKPass_ = true;
        for (auto& b : behaviours) {
            // Checked right before the call, as an earlier handler may have disabled or destroyed
            // this behaviour.
            if (Behaviour* h = b.get(); h && h->isActiveAndEnabled())
                Guarded(h, "OnAnimatorIK", [&] { h->OnAnimatorIK(layer); });
            // The animator is gone, so neither inIKPass_ nor ikBehaviours_ may be touched; the
            // list is a local and cleans up by itself.
            if (!self) return;
        }
        inIKPass_ = false;
        // Drops the handles but keeps the capacity that is handed back.
        behaviours.clear();
        ikBehaviours_ = std::move(behaviours);
    }
    // The chest turns first: the arms hang from it, and the hands must meet their goals afterwards.
    for (const auto& [bone, rotation] : boneOverrides_)
        if (Transform* t = avatar.Get(bone)) t->SetLocalRotation(rotation);
    boneOverrides_.clear();
    SolveArm(AvatarIKGoal::LeftHand, HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm,
             HumanBodyBones::LeftHand);
    SolveArm(AvatarIKGoal::RightHand, HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm,
             HumanBodyBones::RightHand);
}

// Bends the arm towards the goal position and then turns the hand. It reads the hand after the
// bone overrides were applied, so the weights blend from that pose.
void Animator::SolveArm(AvatarIKGoal goal, HumanBodyBones upper, HumanBodyBones lower, HumanBodyBones hand) {
    const Goal& g = goals_[Index(goal)];
    if (g.positionWeight <= 0 && g.rotationWeight <= 0) return;
    Transform* u = avatar.Get(upper);
    Transform* l = avatar.Get(lower);
    Transform* h = avatar.Get(hand);
    if (!u || !l || !h) return;
    if (g.positionWeight > 0) {
        // With the hand at x = 0, the goal at x = 4 and a weight of 0.25, the arm reaches for x =
        // 1.
        Vector3 target = glm::mix(h->position(), g.position, g.positionWeight);
        // Elbows point backwards when a straight arm gives no bend of its own.
        SolveTwoBoneIK(*u, *l, *h, target, -transform().forward());
    }
    // Must follow the position solve: turning the arm bones also turns the hand, which would spoil
    // a world rotation set earlier.
    if (g.rotationWeight > 0) h->SetRotation(Math::Slerp(h->rotation(), g.rotation, g.rotationWeight));
}

}  // namespace engine
