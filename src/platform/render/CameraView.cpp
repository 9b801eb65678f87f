/*
 * Copies a camera's pose and lens into a plain value and projects world points with it, first to
 * clip space and then to pixels.
 */
#include "platform/camera/Camera.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>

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

Matrix4x4 CameraView::ViewProjection(float aspect) const {
    Matrix4x4 cameraToWorld = Math::TRS(position, rotation, Vector3(1));
    // Flips the sign of z because glm::perspective by default looks along negative z, so points
    // ahead of the camera lie at positive local z.
    Matrix4x4 mirrorZ = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1));
    Matrix4x4 projection = glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
    return projection * mirrorZ * glm::inverse(cameraToWorld);
}

bool CameraView::ToScreen(Vector3 world, int width, int height, Vector2& pixel) const {
    float w = static_cast<float>(width), h = static_cast<float>(height);
    Vector4 clip = ViewProjection(w / h) * Vector4(world, 1);
    // At or behind the eye w is zero or less, so the division would fail or mirror the point;
    // pixel stays untouched.
    if (clip.w <= 1e-6f) return false;
    pixel = {(clip.x / clip.w * 0.5f + 0.5f) * w, (clip.y / clip.w * 0.5f + 0.5f) * h};
    return true;
}

}  // namespace engine
