#pragma once

#include <cstdint>

#include "platform/camera/CameraState.h"
#include "platform/camera/LensSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

class FollowOffsetBody;

/// A camera the brain can show: it works out where it would stand and where it would look, every
/// frame at FrameStage::CameraBrain, and moves its own transform there. The enabled camera of highest
/// priority is live; among equals the one enabled or given its priority last wins.
///
/// Placement: with a follow target and a FollowOffsetBody on the same object, behind the target by
/// the body's offset; otherwise where its transform is. Aim: towards the look-at target when there is
/// one; otherwise its transform's rotation. Destroyed targets count as absent.
class VirtualCamera final : public Behaviour {
public:
    // Authored.
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    LensSettings lens;

    int priority() const { return priority_; }
    /// Sets the priority; a change makes this camera the most recent one for ties.
    void SetPriority(int priority);

    /// The body on this object, or nullptr when the camera has none.
    FollowOffsetBody* followOffsetBody() const;

    /// The pose worked out at the last camera stage (its transform's pose before the first).
    CameraState state() const;
    /// Orders cameras of equal priority: higher is more recent.
    std::uint64_t recency() const { return recency_; }

    /// Works the pose out anew; `deltaTime` feeds the body's damping. Called by the camera stage.
    void UpdateState(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    int priority_ = 10;
    std::uint64_t recency_ = 0;
    bool placed_ = false;  // false until the first update after enabling: the body snaps then
    CameraState state_;
};

}  // namespace engine
