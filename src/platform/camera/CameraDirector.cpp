/*
 * Keeps weak lists of the enabled virtual cameras and brains and runs both once a frame from a
 * runtime hook. Cameras go first, so that a brain asking for LiveCamera reads a pose worked out in
 * the same frame. Registration order is update order.
 */
#include "platform/camera/CameraDirector.h"

#include <algorithm>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"

namespace engine {

CameraDirector::CameraDirector(Runtime& runtime) : runtime_(runtime) {
    // The hook captures `this`, so the destructor must remove it.
    hookId_ = runtime_.AddHook(FrameStage::CameraBrain, [this] { Update(); });
}

CameraDirector::~CameraDirector() {
    runtime_.RemoveHook(hookId_);
}

void CameraDirector::Register(VirtualCamera* camera) {
    // Removing first keeps the list free of duplicates and moves a camera registered again to the
    // end.
    Unregister(camera);
    cameras_.emplace_back(camera);
}

void CameraDirector::Unregister(VirtualCamera* camera) {
    // Also drops entries whose camera has been destroyed.
    std::erase_if(cameras_, [camera](const Ref<VirtualCamera>& c) { return !c || c.get() == camera; });
}

void CameraDirector::Register(CameraBrain* brain) {
    Unregister(brain);
    brains_.emplace_back(brain);
}

void CameraDirector::Unregister(CameraBrain* brain) {
    std::erase_if(brains_, [brain](const Ref<CameraBrain>& b) { return !b || b.get() == brain; });
}

std::vector<VirtualCamera*> CameraDirector::cameras() const {
    std::vector<VirtualCamera*> out;
    for (const auto& camera : cameras_)
        if (camera && camera->isActiveAndEnabled()) out.push_back(camera.get());
    return out;
}

VirtualCamera* CameraDirector::LiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : cameras()) {
        // With priority 10 at recency 3 and 10 at recency 5, the second wins; priority 11 beats
        // both at any recency.
        if (!best || camera->priority() > best->priority() ||
            (camera->priority() == best->priority() && camera->recency() > best->recency()))
            best = camera;
    }
    return best;
}

void CameraDirector::Update() {
    const float deltaTime = runtime_.clock().deltaTime;
    // Snapshots: a target or brain may be destroyed, or a camera enabled, by what runs here.
    std::vector<Ref<VirtualCamera>> cameras = cameras_;
    for (auto& camera : cameras)
        if (camera && camera->isActiveAndEnabled()) camera->UpdateState(deltaTime);
    std::vector<Ref<CameraBrain>> brains = brains_;
    for (auto& brain : brains)
        if (brain && brain->isActiveAndEnabled()) brain->UpdateBrain();
}

}  // namespace engine
