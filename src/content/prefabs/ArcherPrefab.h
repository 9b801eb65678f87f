#pragma once

#include "content/prefabs/DuelAssets.h"
#include "duel/Archer.h"
#include "platform/core/Prefab.h"

namespace content {

enum class ArcherSide { Player, Enemy };

/// Launch force of a full draw, in newtons: with kArrowMass and a 0.02 s step, 25 m/s.
inline constexpr float kArcherFullDrawForce = 125;

/// An archer of one side: `Archer`, `ArcherSkinsManager`, `Health`, `EffectsHandler` and the side's
/// controller on the root; a kinematic body with a trigger capsule tagged with the side (so an arrow
/// in the body counts as a hit of a life form); the aiming pivot with the arrow spawn point and the bow
/// hand's goal; one skin model per ArcherSkin; the bow; and, for the player, the live and the
/// last-shot trajectory previews. The player faces +x from the left, the enemy -x from the right, when
/// placed with the rotation the level gives them.
engine::Prefab<Archer> ArcherPrefab(ArcherSide side, const DuelAssets& assets);

/// The tag of a side's body parts: "Player" or "Enemy".
const char* TagOf(ArcherSide side);

}  // namespace content
