#pragma once

namespace engine {

class Animator;
class RagdollController;

/// Makes the ragdoll of a humanoid: eleven parts (hips, torso, head, upper and lower arms and legs),
/// each a capsule body sized from the skeleton, joined by limited ball joints, under a "Ragdoll"
/// object beside the bones. Content calls it while building a skin model.
class HumanRagdollBuilder {
public:
    struct Settings {
        float totalMass = 60;  ///< kilograms, shared out over the parts like a human body's
    };

    /// Adds a RagdollController (mode Kinematic, state alive) to the animator's object and builds its
    /// muscles from the avatar's rest pose. Needs the avatar's hips, spine, neck, head, arms and legs
    /// bound; logs an error naming the first missing bone and returns null otherwise.
    static RagdollController* Build(Animator& animator, const Settings& settings);
    static RagdollController* Build(Animator& animator) { return Build(animator, Settings{}); }
};

}  // namespace engine
