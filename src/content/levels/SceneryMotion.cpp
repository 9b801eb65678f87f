#include "content/levels/SceneryMotion.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

engine::Quaternion RollOnly(float degrees) {
    // The very products Euler makes, identity by identity, then by the z turn.
    const engine::Quaternion none(1, 0, 0, 0);
    return none * none * glm::angleAxis(degrees * engine::Math::kDeg2Rad, engine::Vector3(0, 0, 1));
}

void DriftingBirds::Place() {
    const double time = engine::Time::timeAsDouble();
    const double span = _toX - _fromX;
    for (const Bird& bird : _birds) {
        engine::Transform* body = bird.body.get();
        if (!body || span <= 0) continue;
        double along = std::fmod(bird.offset + bird.speed * time, span);
        float x = _fromX + static_cast<float>(along);
        // A gentle rise and fall, and wings beating a few times a second.
        float bob = 0.6f * std::sin(static_cast<float>(std::fmod(time * 0.7 + bird.flapPhase, 6.2831853)));
        body->SetPosition({x, bird.height + bob, bird.depth});
        float flap = 35 * std::sin(static_cast<float>(std::fmod(time * 7.0 + bird.flapPhase, 6.2831853)));
        if (engine::Transform* wing = bird.leftWing.get()) wing->SetLocalRotation(RollOnly(10 + flap));
        if (engine::Transform* wing = bird.rightWing.get()) wing->SetLocalRotation(RollOnly(-10 - flap));
    }
}
