#pragma once

#include "content/levels/LevelData.h"

namespace content {

/// Builds what surrounds a level's duel from its scenery data: the sky and light of its palette,
/// the props (listed and scattered, from the level's own seed), a rocky rim where the terrain ends,
/// birds drifting in the distance and shadows under the obstacles. Decoration only: nothing collides
/// unless a prop asks to, and the game's random numbers are never drawn.
class SceneryBuilder {
public:
    static void Build(const LevelData& level);

    /// Name of the object holding every prop (the rim's too).
    static constexpr const char* kPropsName = "Scenery";
};

}  // namespace content
