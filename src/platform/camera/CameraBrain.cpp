#include "platform/camera/CameraBrain.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraDirector.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

namespace engine {

float CameraBrain::blendProgress() const {
    if (!blending_ || blendDuration_ <= 0) return 1;
    return std::clamp(static_cast<float>(blendElapsed_ / blendDuration_), 0.0f, 1.0f);
}

void CameraBrain::UpdateBrain() {
    const Runtime::Clock& clock = Runtime::Current().clock();
    const float deltaTime = ignoreTimeScale ? clock.unscaledDeltaTime : clock.deltaTime;
    VirtualCamera* live = Runtime::Current().Service<CameraDirector>().LiveCamera();
    if (!live) {
        // Nothing to show: the real camera stays where it was; a later camera is cut to.
        live_ = nullptr;
        blending_ = false;
        return;
    }

    if (live != live_.get()) {
        if (shown_ && blendTime > 0) {
            if (!blending_ && live_) {
                from_ = live_;
                fromState_ = live_->state();
            } else {
                // Mid-blend (or from a camera that is gone) start from the pose shown right now.
                from_ = nullptr;
                fromState_ = output_;
            }
            blending_ = true;
            blendElapsed_ = 0;
            blendDuration_ = blendTime;
        } else {
            blending_ = false;
        }
        live_ = live;
    }

    if (!blending_) {
        Show(live->state());
        return;
    }
    // The outgoing camera keeps moving while it is still enabled; a gone one holds its last pose.
    if (VirtualCamera* from = from_.get(); from && from->isActiveAndEnabled()) fromState_ = from->state();
    // The frame of the switch counts: the change happened during it.
    blendElapsed_ += deltaTime;
    float fraction = static_cast<float>(blendElapsed_ / blendDuration_);
    // Frame steps are floats; their sum may fall a hair short of the blend time it should reach.
    if (blendElapsed_ + 1e-6 >= blendDuration_) {
        blending_ = false;
        from_ = nullptr;
        Show(live->state());
        return;
    }
    Show(CameraState::Blend(fromState_, live->state(), Easing::Evaluate(blendEase, fraction)));
}

void CameraBrain::Show(const CameraState& state) {
    output_ = state;
    shown_ = true;
    transform().SetPositionAndRotation(state.position, state.rotation);
    if (auto* camera = GetComponent<Camera>()) camera->lens = state.lens;
}

void CameraBrain::OnEnable() {
    Runtime::Current().Service<CameraDirector>().Register(this);
}

void CameraBrain::OnDisable() {
    if (auto* director = Runtime::Current().FindService<CameraDirector>()) director->Unregister(this);
}

}  // namespace engine
