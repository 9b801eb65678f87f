#pragma once

#include "duel/BowController.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"

namespace content {

/// The bow: a grip at its origin facing +z, a string behind it drawn by three lines through a movable
/// centre, the five bow models and the ten nocked arrow models riding on the string. Built under
/// `parent`, or as a root when it is null (inside a builder).
BowController* BuildBow(engine::Transform* parent);
engine::Prefab<BowController> BowPrefab();

/// How far behind the grip the string rests, and how far it is drawn at full power.
inline constexpr float kBowStringRestOffset = 0.15f;
inline constexpr float kBowTensionDistance = 0.35f;

}  // namespace content
