#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"

/// The bow an archer holds: a three-line string whose middle follows a movable centre, the bow models
/// and the nocked arrow models.
class BowController : public engine::Behaviour {
public:
    // Authored.
    /// Moved along its local z: 0 at rest, negative pulled back.
    engine::Ref<engine::Transform> _bowstringCenter;
    engine::Ref<engine::LineRenderer> _mainBowstringLR;
    engine::Ref<engine::LineRenderer> _leftOutlineBowstringLR;
    engine::Ref<engine::LineRenderer> _rightOutlineBowstringLR;
    engine::Ref<engine::Transform> _fakeArrow;
    float _tentionDistance = 0.25f;
    float _shootAnimationTime = 0.08f;
    /// Indexed by BowSkin value.
    std::vector<engine::Ref<engine::GameObject>> _bowSkins;
    /// Indexed by ArrowSkin value.
    std::vector<engine::Ref<engine::GameObject>> _arrowSkins;
    float _bowstringOutlineOffset = 0.07f;

    engine::Transform* FakeArrow() const { return _fakeArrow.get(); }

    void UpdateTensionPower(float power);
    /// Completes at once.
    void TensionAnimation(const std::function<void()>& callback);
    /// Snaps the string forward; `callback` (may be empty) runs when the snap ends, on a later frame.
    void ShootAnimation(std::function<void()> callback);
    void ChangeBowSkin(int skinNum);
    void ChangeArrowSkin(int skinNum);

    void Update() override;

private:
    static void ActivateOnly(const std::vector<engine::Ref<engine::GameObject>>& list, int index);

    float _bowstringCenterOldPosition = 0;
};
