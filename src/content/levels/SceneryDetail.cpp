/*
 * Re-sorts the scenery when the frame budget's level changes or, from Near on, when the camera has
 * moved far enough. LateUpdate decides whether a pass is due and Show makes it, then stores the
 * level and eye it used as the baseline for the next decision.
 */
#include "content/levels/SceneryDetail.h"

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

using Level = engine::DetailBudget::Level;

namespace {

// The camera moves this far before the far props are sorted again: a pan or a followed arrow re-sorts
// every few frames, a resting camera never.
constexpr float kResortAfter = 2;

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get(); o && o->activeSelf() != active) o->SetActive(active);
}

}  // namespace

void SceneryDetail::LateUpdate() {
    const auto* budget = engine::Runtime::Current().FindService<engine::DetailBudget>();
    const Level level = budget ? budget->level() : Level::Full;
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vector3 eye = camera ? camera->transform().position() : decidedFrom_;
    // Below Near no prop depends on distance, so movement alone changes nothing there. From Near
    // on, an eye 1.5 from the last baseline is skipped, one 2 away sorts again.
    if (level == shown_ && (level < Level::Near || glm::length(eye - decidedFrom_) < kResortAfter)) return;
    Show(level, eye);
}

void SceneryDetail::Show(Level level, engine::Vector3 eye) {
    const bool moving = level < Level::Still;
    if (moving != (shown_ < Level::Still)) {
        for (auto& [material, sway] : _swaying)
            if (material) material->sway = moving ? sway : 0;
        SetActive(_birds, moving);
    }
    for (const Prop& prop : _props) {
        bool shown = !(prop.scattered && level >= Level::Low), coarse = false;
        if (shown && level >= Level::Near) {
            // Height is left out. With the default distances a small prop 25 away is hidden, while
            // a larger one waits until past 32 for its coarse model.
            engine::Vector3 away = prop.at - eye;
            float distance = glm::length(engine::Vector2(away.x, away.z));
            coarse = distance > _coarseBeyond;
            if (prop.small && distance > _smallGoneBeyond) shown = false;
            coarse = coarse && prop.coarse;
        }
        SetActive(prop.model, shown && !coarse);
        SetActive(prop.coarse, shown && coarse);
    }
    shown_ = level;
    decidedFrom_ = eye;
}
