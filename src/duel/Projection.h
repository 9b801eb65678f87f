#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"

/// The dotted preview of a shot: dots on the free-flight curve from a start point along its forward,
/// placed by flight time.
class Projection : public engine::Behaviour {
public:
    // Authored.
    /// Launch speed per unit of physical attack power: physics step / arrow mass of the real launch.
    float _powerMultiplier = 0.02f;
    engine::Ref<engine::Transform> _parentForDots;
    engine::Prefab<> _dotTemplate;
    /// Last flight time covered, in seconds.
    float projectionDistance = 0.2f;
    /// Flight time between dots, and the time of the first one, in seconds.
    float distanceBetweenPoints = 0.1f;

    const std::vector<engine::Ref<engine::Transform>>& SpawnedDots() const { return _spawnedDots; }
    bool ShowState() const;

    void Show();
    void Hide();
    void RecalculatePoints(engine::Transform& startPoint, float physicalAttackPower);
    void RecalculatePoints(engine::Transform& startPoint, float physicalAttackPower,
                           engine::Vector3 offsetStartPoint);

    void Start() override;

private:
    std::vector<engine::Ref<engine::Transform>> _spawnedDots;
};
