#include "duel/Projection.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

using engine::Vector3;

void Projection::Start() {
    // A step of zero would make dots without end.
    if (distanceBetweenPoints <= 0) {
        engine::Log::Error("Projection: the time between dots must be above zero");
        Hide();
        return;
    }
    float r = projectionDistance / distanceBetweenPoints;
    for (int j = 0; static_cast<float>(j) < r - 1; ++j) {
        engine::GameObject* dot = engine::Instantiate(_dotTemplate, _parentForDots.get());
        if (dot) _spawnedDots.emplace_back(&dot->transform());
    }
    Hide();
}

bool Projection::ShowState() const {
    return _parentForDots && _parentForDots->gameObject().activeSelf();
}

void Projection::Show() {
    _parentForDots->gameObject().SetActive(true);
}

void Projection::Hide() {
    _parentForDots->gameObject().SetActive(false);
}

void Projection::RecalculatePoints(engine::Transform& startPoint, float physicalAttackPower) {
    RecalculatePoints(startPoint, physicalAttackPower, Vector3(0));
}

void Projection::RecalculatePoints(engine::Transform& startPoint, float physicalAttackPower,
                                   Vector3 offsetStartPoint) {
    Vector3 p = startPoint.position();
    Vector3 f = startPoint.forward();
    float d = distanceBetweenPoints;
    float D = projectionDistance;
    if (d > D) return;
    Vector3 v = _powerMultiplier * (f * physicalAttackPower);
    // The physics world steps velocity before position, once per step h, so by time t a body has
    // fallen g*t*h/2 further than the continuous curve (about 10 cm after a second): the dots follow
    // the body, which is what the player will see fly.
    float h = engine::Time::fixedDeltaTime();
    float t = d;
    std::size_t i = 0;
    do {
        float g = engine::Physics::gravity().y;
        if (i >= _spawnedDots.size()) return;
        if (engine::Transform* dot = _spawnedDots[i].get())
            dot->SetPosition(p + offsetStartPoint + v * t + Vector3(0, 0.5f * g * t * (t + h), 0));
        ++i;
        t += d;
    } while (t <= D);
}
