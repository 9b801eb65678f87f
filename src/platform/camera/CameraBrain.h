#pragma once

#include "platform/camera/CameraState.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace engine {

class VirtualCamera;

/// Sits on the real camera's object and shows the live virtual camera: every frame at
/// FrameStage::CameraBrain it places its transform at the live camera's pose and copies the lens to
/// the Camera on the same object. When the live camera changes it blends from the old pose to the
/// new one over `blendTime` (0 cuts). The first live camera is cut to.
class CameraBrain final : public Behaviour {
public:
    // Authored.
    float blendTime = 2;
    Ease blendEase = Ease::InOutSine;
    /// Blends on real time instead of scaled time.
    bool ignoreTimeScale = false;

    /// The live virtual camera as of the last camera stage (the one blended to); nullptr when none.
    VirtualCamera* activeVirtualCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }
    /// The camera blended from, while it is still around; nullptr when not blending, or when a blend
    /// was cut short by another switch (it then starts from the pose shown at that moment).
    VirtualCamera* blendFromCamera() const { return blending_ ? from_.get() : nullptr; }
    /// Fraction of the blend time run, in [0, 1]; 1 when not blending.
    float blendProgress() const;
    /// The pose shown at the last camera stage.
    const CameraState& outputState() const { return output_; }

    /// One camera stage. Called by the camera stage after the virtual cameras have moved.
    void UpdateBrain();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(const CameraState& state);

    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;
    CameraState fromState_;
    CameraState output_;
    bool shown_ = false;
    bool blending_ = false;
    double blendElapsed_ = 0;
    double blendDuration_ = 0;
};

}  // namespace engine
