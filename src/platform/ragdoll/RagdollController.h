#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ragdoll/Muscle.h"

namespace engine {

class Transform;

/// Switches a character between its animated body and a physical one. Lives on the skin model, with
/// its muscles listed parents first (HumanRagdollBuilder makes them).
///
/// Kinematic: the parts are kinematic bodies that follow the animated bones (after the animation,
/// in LateUpdate), so arrows and blasts still meet the body where it is drawn. Active: the parts are
/// free bodies held together by their joints, and the bones follow them; forces on the parts throw the
/// body. There is no muscle strength, so an active body is limp whether alive or dead; the state is
/// kept for the game to read. Going back to Kinematic hands the body to the animation again.
class RagdollController : public Behaviour {
public:
    enum class Mode { Active, Kinematic };
    enum class State { Alive, Dead };

    // Authored by the content builders.
    std::vector<Muscle> muscles;
    /// Bones without a part of their own (chest, neck, hands, ...) and their rest local rotations; an
    /// active body holds them there, as the parts were jointed in that pose.
    std::vector<std::pair<Ref<Transform>, Quaternion>> restBones;

    Mode mode() const { return mode_; }
    State state() const { return state_; }
    /// Active frees the parts where the bones are now; Kinematic makes them follow the bones again.
    void SetMode(Mode mode);
    void SetState(State state) { state_ = state; }

    void Start() override;
    void LateUpdate() override;

private:
    void PartsFollowBones();
    void BonesFollowParts();

    // World stamps of each muscle's bone and part right after the part last followed it: while both
    // hold, following again would write the very values the part already has. The offset's inverse is
    // kept beside the offset it was taken of.
    struct Followed {
        std::uint64_t bone = 0;
        std::uint64_t part = 0;
        Quaternion offset{1, 0, 0, 0};
        Quaternion inverseOffset{1, 0, 0, 0};
        bool inverted = false;
    };
    std::vector<Followed> followed_;
    Mode mode_ = Mode::Kinematic;
    State state_ = State::Alive;
};

}  // namespace engine
