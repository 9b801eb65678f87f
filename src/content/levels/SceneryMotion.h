#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class Transform;
}

/// Math::Euler(0, 0, degrees), bit for bit, for a fraction of its cost: its x and y turns are exact
/// identities, so only the z turn needs a sine and a cosine.
engine::Quaternion RollOnly(float degrees);

/// Birds crossing the far sky, flapping: where each is follows from game time alone, so two runs of
/// the same level show the same picture at the same moment.
class DriftingBirds final : public engine::Behaviour {
public:
    struct Bird {
        engine::Ref<engine::Transform> body;
        engine::Ref<engine::Transform> leftWing;
        engine::Ref<engine::Transform> rightWing;
        /// Where it starts along its lane, metres from the lane's start.
        float offset = 0;
        float speed = 2;
        float height = 15;
        float depth = 50;
        float flapPhase = 0;
    };
    // Authored.
    std::vector<Bird> _birds;
    /// The lane along x every bird flies and wraps around.
    float _fromX = -60;
    float _toX = 60;

    void Start() override { Place(); }
    void Update() override { Place(); }

private:
    void Place();
};
