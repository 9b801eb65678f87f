#pragma once

#include <deque>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class Arrow;
namespace engine {
class LineRenderer;
}

/// A thin streak behind an arrow in flight, showing the last moments of its path, that draws in after
/// the arrow sticks. Only looks: it reads the arrow's place each frame and touches nothing else.
class ArrowTrail final : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<Arrow> _arrow;
    engine::Ref<engine::LineRenderer> _line;
    /// Seconds of flight the streak covers.
    float _length = 0.3f;

    void LateUpdate() override;

private:
    struct Point {
        engine::Vector3 at;
        float time;
    };
    std::deque<Point> _points;
};
