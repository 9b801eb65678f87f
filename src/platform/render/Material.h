#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace engine {

/// How a surface looks: a colour and simple lighting settings. Shared by every renderer that holds
/// the same pointer, so changing one shared material changes all of them; assign a new one to change
/// a single renderer.
struct Material {
    std::string name;
    Color color{1, 1, 1, 1};
    /// 0 lit by the scene light only, 1 fully self-lit (glows, effects, UI-like dots).
    float emission = 0;
    bool transparent = false;
    /// A see-through patch lying on the ground (a shadow): drawn right after the solid surfaces, all
    /// of one mesh in one go, before the other see-through surfaces.
    bool decal = false;
    /// 0 one flat colour; up to 1, patches of lighter and darker colour laid over the world (grass,
    /// soil), so that a large surface shows its distance and slope.
    float variation = 0;
    /// 0 still; up to 1, the mesh's upper part sways in the wind (leaves, grass), by game time.
    float sway = 0;

    static std::shared_ptr<Material> Create(std::string name, Color color, float emission = 0) {
        auto m = std::make_shared<Material>();
        m->name = std::move(name);
        m->color = color;
        m->emission = emission;
        m->transparent = color.a < 1;
        return m;
    }
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine
