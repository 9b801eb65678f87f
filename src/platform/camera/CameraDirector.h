#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"

namespace engine {

class CameraBrain;
class VirtualCamera;

/// The runtime's camera stage: at FrameStage::CameraBrain (after LateUpdate) it updates every
/// enabled virtual camera, then every enabled brain, each in the order they were enabled.
class CameraDirector final : public RuntimeService {
public:
    explicit CameraDirector(Runtime& runtime);
    ~CameraDirector() override;
    CameraDirector(const CameraDirector&) = delete;
    CameraDirector& operator=(const CameraDirector&) = delete;

    void Register(VirtualCamera* camera);
    void Unregister(VirtualCamera* camera);
    void Register(CameraBrain* brain);
    void Unregister(CameraBrain* brain);

    /// The enabled virtual cameras, in the order they were enabled.
    std::vector<VirtualCamera*> cameras() const;
    /// The enabled camera of highest priority, the most recent among equals; nullptr when none.
    VirtualCamera* LiveCamera() const;
    /// A stamp later than every one handed out before.
    std::uint64_t NextRecency() { return ++recency_; }

    /// One camera stage: cameras, then brains.
    void Update();

private:
    Runtime& runtime_;
    int hookId_ = 0;
    std::uint64_t recency_ = 0;
    std::vector<Ref<VirtualCamera>> cameras_;
    std::vector<Ref<CameraBrain>> brains_;
};

}  // namespace engine
