/*
 * Places the marker afresh in each LateUpdate from the projected feet and head of the target. It
 * is hidden when there is nothing to point at or the target is plain to see. Otherwise it stands
 * under a target that is drawn small, or on a line out from the middle of the screen, held inside
 * the inset. Point then turns the pointer along the direction chosen.
 */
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
    Vector2 feetAt, headAt;
    bool inFront = view.ToScreen(feet, width, height, feetAt) &&
                   view.ToScreen(feet + Vector3(0, _targetHeight, 0), width, height, headAt);
    auto inside = [&](Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y; };
    // Feet and head must both be inside, so a target cut off by the screen's edge counts as not
    // visible.
    bool visible = inFront && inside(feetAt) && inside(headAt);
    // On a screen 1080 pixels high, a share of 0.025 makes the limit 27 pixels.
    _byTarget = visible && headAt.y - feetAt.y < _smallShare * size.y;
    marker->gameObject().SetActive(!visible || _byTarget);
    // The marker has just been hidden, so its text and position need no work.
    if (visible && !_byTarget) return;
    if (engine::Text* text = _distanceText.get()) {
        engine::Transform* from = _from.get();
        float metres = from ? glm::length(feet - from->position()) : 0;
        _distanceLabel.Show(*text, metres,
                            [](float m) { return engine::NumberText::FormatFixed(m, 0) + " m"; });
    }
    if (_byTarget) {
        // Under the feet: the flight to the enemy passes over its head.
        marker->SetAnchoredPosition(feetAt - Vector2(0, marker->sizeDelta().y * 0.75f));
        Point({0, 1});
        return;
    }

    // The direction from the middle of the screen; a target behind the camera is mirrored there.
    Vector2 centre = size * 0.5f, at;
    Vector4 clip = view.ViewProjection(size.x / size.y) * Vector4(middle, 1);
    Vector2 ndc = Vector2(clip) / std::max(std::abs(clip.w), 1e-6f);
    if (clip.w < 0) ndc = -ndc;
    Vector2 direction = ndc * centre;
    // A length near zero gives no direction; +x stands in, so that normalize below does not divide
    // by zero.
    if (glm::length(direction) < 1e-3f) direction = {1, 0};
    // The floor of 1 keeps the reach positive on a screen smaller than twice the inset.
    Vector2 reach = glm::max(centre - Vector2(_inset), Vector2(1));
    // The tighter axis decides. On 1920 × 1080 with an inset of 90 the reach is (870, 450); a
    // direction of (1920, 270) gives the smaller of 0.453 and 1.667, so the marker lands at about
    // (1830, 662).
    float scale = std::min(reach.x / std::max(std::abs(direction.x), 1e-6f),
                           reach.y / std::max(std::abs(direction.y), 1e-6f));
    // The cap at 1 only ever pulls the marker inwards: a point already within the reach is used as
    // it is.
    at = centre + direction * std::min(scale, 1.0f);
    marker->SetAnchoredPosition(at);
    Point(glm::normalize(direction));
}

void EnemyMarker::Point(Vector2 direction) {
    engine::RectTransform* pointer = _pointer.get();
    engine::RectTransform* marker = _marker.get();
    if (!pointer || !marker) return;
    // Images turn about their own pivot only: the pointer's base is put on the rim, then turned.
    pointer->SetAnchoredPosition(direction * (marker->sizeDelta().x * 0.5f - _pointerInset));
    // atan2 measures from +x, the way the pointer faces unturned, so (0, 1) turns it by 90
    // degrees.
    pointer->transform().SetLocalEulerAngles({0, 0, glm::degrees(std::atan2(direction.y, direction.x))});
}
