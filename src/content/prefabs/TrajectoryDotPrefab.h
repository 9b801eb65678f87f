#pragma once

#include "platform/core/Math.h"
#include "platform/core/Prefab.h"

namespace content {

/// One dot of the trajectory preview: a small self-lit white sphere.
engine::Prefab<> TrajectoryDotPrefab();
/// The same dot in another colour and size (metres across): the aim tutorial's path to match.
engine::Prefab<> TrajectoryDotPrefab(engine::Color color, float size);

}  // namespace content
