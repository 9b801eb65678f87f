#pragma once

#include <string>

#include "duel/Arrow.h"
#include "platform/core/Prefab.h"

namespace content {

/// Mass of every shot arrow, in kilograms: with the physics step it sets how fast a force launches it.
inline constexpr float kArrowMass = 0.1f;
/// Length of the arrow along its forward axis, in metres; its origin is the middle of the shaft.
inline constexpr float kArrowLength = 0.8f;
/// The tag of every arrow; arrows ignore it, so they pass through one another.
inline constexpr const char* kArrowTag = "Arrow";
/// The physics collision group of every arrow; arrows leave it out of their mask.
inline constexpr int kArrowCollisionGroup = 1;

/// A shot arrow: a continuous-collision rigid body with a thin solid capsule along its forward, the ten
/// arrow models under a rocking pivot at the head. `ownTag` ("Player" or "Enemy") is passed through,
/// so that an arrow never reacts to the body of the archer who shot it.
engine::Prefab<Arrow> ArrowPrefab(const std::string& ownTag);

}  // namespace content
