/*
 * Turns a pull strength into a position of the string's centre, and each frame bends the three
 * string lines to wherever that centre is. Pulling and the release tween move only the centre;
 * Update notices the change and redraws.
 */
#include "duel/BowController.h"

#include <utility>

#include "platform/tween/Tween.h"

void BowController::UpdateTensionPower(float power) {
    engine::Vector3 p = _bowstringCenter->localPosition();
    // With the default distance of 0.25, a power of 0.5 puts the centre at z = -0.125.
    _bowstringCenter->SetLocalPosition({p.x, p.y, -_tentionDistance * power});
}

void BowController::TensionAnimation(const std::function<void()>& callback) {
    if (callback) callback();
}

void BowController::ShootAnimation(std::function<void()> callback) {
    auto tween = engine::Tween::LocalMoveZ(*_bowstringCenter, 0, _shootAnimationTime);
    if (callback) tween.OnComplete(std::move(callback));
}

void BowController::ChangeBowSkin(int skinNum) {
    ActivateOnly(_bowSkins, skinNum);
}

void BowController::ChangeArrowSkin(int skinNum) {
    ActivateOnly(_arrowSkins, skinNum);
}

void BowController::ActivateOnly(const std::vector<engine::Ref<engine::GameObject>>& list, int index) {
    // An index outside the list, such as -1, switches every model off.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->SetActive(static_cast<int>(i) == index);
}

void BowController::Update() {
    float z = _bowstringCenter->localPosition().z;
    if (z == _bowstringCenterOldPosition) return;
    _bowstringCenterOldPosition = z;
    _mainBowstringLR->SetPosition(1, {0, 0, z});
    _leftOutlineBowstringLR->SetPosition(1, {0, 0, z - _bowstringOutlineOffset});
    _rightOutlineBowstringLR->SetPosition(1, {0, 0, z + _bowstringOutlineOffset});
}
