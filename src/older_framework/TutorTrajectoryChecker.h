#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"

namespace Orvane {

/// An older check of the tutorial shot that was never finished: it finds its line on creation and
/// does nothing each frame.
class TutorTrajectoryChecker : public engine::Behaviour {
public:
    // Authored
    engine::Ref<engine::Transform> _tutorTrajectory;
    engine::Ref<engine::Transform> _realGun;

    engine::LineRenderer* renderer() const { return _renderer.get(); }
    bool isFinish() const { return _isFinish; }

    void Awake() override;
    void Update() override {}

private:
    engine::Ref<engine::LineRenderer> _renderer;
    bool _isFinish = false;
};

}  // namespace Orvane
