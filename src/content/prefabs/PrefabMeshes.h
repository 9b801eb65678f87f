#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace content {

/// A child object of `parent` drawing one generated mesh: the way every model of the duel is made.
engine::GameObject* AddMesh(engine::Transform& parent, const std::string& name, engine::MeshShape shape,
                            engine::Vector3 size, engine::Color color,
                            engine::Vector3 localPosition = {0, 0, 0}, engine::Vector3 localEuler = {0, 0, 0},
                            float emission = 0);

/// A mesh whose axis (the shape's local y) runs from `from` to `to` in `parent`'s frame, `thickness`
/// across it (x kept sideways where the span lies in parent's y-z plane): limbs, tails, bow limbs. A
/// cone's base sits at `from`, its apex at `to`; a capsule's rounded ends are centred on both points, so
/// that a chain of them bends smoothly.
engine::GameObject* AddSpan(engine::Transform& parent, const std::string& name, engine::MeshShape shape,
                            engine::Vector3 from, engine::Vector3 to, engine::Vector2 thickness,
                            engine::Color color, float emission = 0);

}  // namespace content
