#pragma once

#include "platform/core/Prefab.h"

namespace content {

/// One dot of the trajectory preview: a small self-lit sphere.
engine::Prefab<> TrajectoryDotPrefab();

}  // namespace content
