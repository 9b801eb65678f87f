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

}  // namespace content
