#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

/// Puts its object where another object is, once, on its first frame (tutorial pointers over the
/// buttons they point at). Later moves of the reference are not followed.
class TutorialButtonPositionCopyController : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::Transform> _positionReference;

    void Start() override;
};
