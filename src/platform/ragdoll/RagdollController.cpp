/*
 * Keeps ragdoll parts and animated bones in step, with the mode deciding which side leads. In
 * LateUpdate the parts are placed on the bones while kinematic, and the bones are turned to the
 * parts while active.
 */
#include "platform/ragdoll/RagdollController.h"

#include <cstring>

#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void RagdollController::SetMode(Mode mode) {
    if (mode == mode_) return;
    // Places the parts on the current pose before the bodies are released, so the simulation
    // starts from there.
    if (mode == Mode::Active) PartsFollowBones();
    mode_ = mode;
    for (const Muscle& m : muscles)
        if (m.rigidbody) {
            m.rigidbody->SetIsKinematic(mode == Mode::Kinematic);
            if (mode == Mode::Active) m.rigidbody->WakeUp();
        }
}

// SetMode returns early for an unchanged mode, so the initial one is handed to the bodies here.
void RagdollController::Start() {
    for (const Muscle& m : muscles)
        if (m.rigidbody) m.rigidbody->SetIsKinematic(mode_ == Mode::Kinematic);
}

void RagdollController::LateUpdate() {
    if (mode_ == Mode::Kinematic)
        PartsFollowBones();
    else
        BonesFollowParts();
}

void RagdollController::PartsFollowBones() {
    followed_.resize(muscles.size());
    for (std::size_t i = 0; i < muscles.size(); ++i) {
        const Muscle& m = muscles[i];
        Transform* part = m.joint.get();
        Transform* bone = m.target.get();
        if (!part || !bone) continue;
        Followed& f = followed_[i];
        // The part's stamp is compared too, so a part moved by something else is put back even
        // when its bone rested.
        if (f.bone == bone->worldStamp() && f.part == part->worldStamp()) continue;
        if (!f.inverted || std::memcmp(&f.offset, &m.targetOffset, sizeof f.offset) != 0) {
            f.offset = m.targetOffset;
            f.inverseOffset = glm::inverse(m.targetOffset);
            f.inverted = true;
        }
        // The offset satisfies bone = part * offset, hence the inverse: about one axis, a bone at
        // 90 degrees with an offset of 30 puts the part at 60.
        part->SetPositionAndRotation(bone->position(), bone->rotation() * f.inverseOffset);
        f.bone = bone->worldStamp();
        // Read after the placement, so this move does not count as a change next time.
        f.part = part->worldStamp();
    }
}

void RagdollController::BonesFollowParts() {
    // Loose bones first: the chain between the parts must be in the pose the joints were made in.
    for (const auto& [bone, rest] : restBones)
        if (bone) bone->SetLocalRotation(rest);
    // List order matters: turning a bone carries its children along, so parents must come before
    // them.
    for (const Muscle& m : muscles) {
        Transform* part = m.joint.get();
        Transform* bone = m.target.get();
        if (!part || !bone) continue;
        if (m.followPosition) bone->SetPosition(part->position());
        bone->SetRotation(part->rotation() * m.targetOffset);
    }
}

}  // namespace engine
