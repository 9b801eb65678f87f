/*
 * Gives the rest of the duel one place to reach into a skin model. The accessors return plain
 * pointers that are null for a part left unset, so callers test them before use.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {
class Animator;
class RagdollController;
}  // namespace engine
class EventRetranslator;

/// Names the parts of one skin model: its animator, retranslator, ragdoll and attachment points.
class ArcherSkinLinks : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::Animator> _animator;
    // Archer hooks its animation event and IK handlers here, so a model without it cannot move the
    // shot forward.
    engine::Ref<EventRetranslator> _animatorER;
    engine::Ref<engine::RagdollController> _ragdoll;
    engine::Ref<engine::Transform> _bowParent;
    engine::Ref<engine::Transform> _headEffectParent;
    engine::Ref<engine::Transform> _groundEffectParent;

    engine::Animator* Animator() const { return _animator.get(); }
    EventRetranslator* AnimatorER() const { return _animatorER.get(); }
    engine::RagdollController* Ragdoll() const { return _ragdoll.get(); }
    engine::Transform* BowParent() const { return _bowParent.get(); }
    engine::Transform* HeadEffectParent() const { return _headEffectParent.get(); }
    engine::Transform* GroundEffectParent() const { return _groundEffectParent.get(); }
};
