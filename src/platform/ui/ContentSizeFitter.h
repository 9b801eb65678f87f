#pragma once

#include "platform/core/Component.h"

namespace engine {

/// Sizes its object's rectangle to the preferred size of the layout group on the same object, along
/// the axes asked for, before the layouts above it run.
class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained, PreferredSize };

    // Authored
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    ~ContentSizeFitter() override;

    /// Resizes now (nothing without a layout group).
    void Fit();
};

}  // namespace engine
