#pragma once

#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/DetailBudget.h"
#include "platform/render/Material.h"

namespace engine {
class GameObject;
}

/// Leaves out a level's decoration as the frame budget's level goes down, in this order: the swaying
/// of leaves and the drifting birds, then the far props' details (a coarser model beyond
/// `_coarseBeyond`, small ones gone beyond `_smallGoneBeyond`, from the camera), then the scattered
/// props. Only models are shown or hidden: a prop's collider stays where it is.
class SceneryDetail final : public engine::Behaviour {
public:
    struct Prop {
        /// The prop's full model, and its coarser one for the distance (null: the model stays, or goes
        /// when small).
        engine::Ref<engine::GameObject> model;
        engine::Ref<engine::GameObject> coarse;
        /// Where it stands, on the ground.
        engine::Vector3 at{0, 0, 0};
        /// Lost in the distance before anything larger: grass, low bushes.
        bool small = false;
        /// Scattered from the level's seed (the rim's rocks too) rather than placed by the level.
        bool scattered = false;
    };
    // Authored.
    std::vector<Prop> _props;
    /// Every material of the scenery that sways, with how much.
    std::vector<std::pair<engine::MaterialRef, float>> _swaying;
    engine::Ref<engine::GameObject> _birds;
    float _coarseBeyond = 32;
    float _smallGoneBeyond = 22;

    void LateUpdate() override;

    /// The level shown at the moment.
    engine::DetailBudget::Level shown() const { return shown_; }

private:
    void Show(engine::DetailBudget::Level level, engine::Vector3 eye);

    engine::DetailBudget::Level shown_ = engine::DetailBudget::Level::Full;
    engine::Vector3 decidedFrom_{0, 0, 0};
};
