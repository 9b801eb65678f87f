#pragma once

#include <string>

#include "foundation/ArrowEffect.h"
#include "platform/core/Prefab.h"

namespace content {

/// The visual-effect template of an arrow effect: a small glowing shape in the effect's colours with
/// particles of its kind (a burst for the explosions). `None` has none (an empty template).
engine::Prefab<> EffectVfxPrefab(ArrowEffect effect);
/// The template named by the catalogue ("vfx/big_explosion", ...); empty for an unknown name.
engine::Prefab<> EffectVfxByName(const std::string& name);
/// A puff of dust where an arrow sticks in the ground.
engine::Prefab<> GroundPuffPrefab();
/// The catalogue's name of each effect's template; empty for `None`.
std::string EffectVfxName(ArrowEffect effect);

}  // namespace content
