#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/LineRenderer.h"

namespace Orvane {

/// An older trajectory preview that was never finished: it finds its line on the first frame and
/// draws nothing.
class DrawProjection : public engine::Behaviour {
public:
    // Authored
    std::int32_t numPoints = 50;
    float timeBetweenPoints = 0.1f;
    /// Bit mask of the layers the preview would stop at.
    std::int32_t CollidableLayers = 0;

    engine::LineRenderer* lineRenderer() const { return _lineRenderer.get(); }

    void Start() override;
    void LateUpdate() override {}

private:
    engine::Ref<engine::LineRenderer> _lineRenderer;
};

}  // namespace Orvane
