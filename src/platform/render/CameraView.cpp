#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace engine {

CameraView CameraView::Of(const Camera* camera) {
    CameraView view;
    if (!camera) return view;
    view.position = camera->transform().position();
    view.rotation = camera->transform().rotation();
    view.fieldOfView = camera->fieldOfView();
    view.nearClip = camera->nearClipPlane();
    view.farClip = camera->farClipPlane();
    return view;
}

}  // namespace engine
