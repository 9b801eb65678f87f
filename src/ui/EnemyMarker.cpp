#include "ui/EnemyMarker.h"

#include <algorithm>
#include <cmath>

#include "duel/Health.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/NumberText.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Screen.h"

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

bool EnemyMarker::Shown() const {
    return _marker && _marker->gameObject().activeSelf();
}

void EnemyMarker::LateUpdate() {
    engine::RectTransform* marker = _marker.get();
    engine::Transform* target = _target.get();
    engine::Camera* camera = engine::Camera::main();
    if (!marker) return;
    ::Health* health = _targetHealth.get();
    if (!target || !camera || (health && health->IsDead())) {
        marker->gameObject().SetActive(false);
        return;
    }
    int width = engine::Screen::width(), height = engine::Screen::height();
    Vector2 size(static_cast<float>(width), static_cast<float>(height));
    engine::CameraView view = engine::CameraView::Of(camera);
    Vector3 feet = target->position();
    Vector3 middle = feet + Vector3(0, _targetHeight / 2, 0);
    auto inside = [&](Vector3 world) {
        Vector2 p;
        return view.ToScreen(world, width, height, p) && p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y;
    };
    bool visible = inside(feet) && inside(feet + Vector3(0, _targetHeight, 0));
    marker->gameObject().SetActive(!visible);
    if (visible) return;

    // The direction from the middle of the screen; a target behind the camera is mirrored there.
    Vector2 centre = size * 0.5f, at;
    Vector4 clip = view.ViewProjection(size.x / size.y) * Vector4(middle, 1);
    Vector2 ndc = Vector2(clip) / std::max(std::abs(clip.w), 1e-6f);
    if (clip.w < 0) ndc = -ndc;
    Vector2 direction = ndc * centre;
    if (glm::length(direction) < 1e-3f) direction = {1, 0};
    Vector2 reach = glm::max(centre - Vector2(_inset), Vector2(1));
    float scale = std::min(reach.x / std::max(std::abs(direction.x), 1e-6f),
                           reach.y / std::max(std::abs(direction.y), 1e-6f));
    at = centre + direction * std::min(scale, 1.0f);
    marker->SetAnchoredPosition(at);
    if (engine::RectTransform* pointer = _pointer.get())
        pointer->transform().SetLocalEulerAngles({0, 0, glm::degrees(std::atan2(direction.y, direction.x))});
    if (engine::Text* text = _distanceText.get()) {
        engine::Transform* from = _from.get();
        float metres = from ? glm::length(feet - from->position()) : 0;
        text->text = engine::NumberText::FormatFixed(metres, 0) + " m";
    }
}
