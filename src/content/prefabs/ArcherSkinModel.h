#pragma once

#include <memory>
#include <string>

#include "foundation/ArcherSkin.h"
#include "foundation/ArcherSkinData.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Transform.h"

namespace content {

/// One animal body of an archer, under `parent`: a humanoid skeleton (about 1.7 m, facing +z) with
/// its meshes, an animator running `controller` with an EventRetranslator and ArcherSkinLinks beside
/// it, a ragdoll whose parts carry colliders, and the bow, head and ground attachment points. Built
/// inactive-ready: the skin manager decides which one shows.
ArcherSkinData BuildArcherSkinModel(ArcherSkin skin, engine::Transform& parent,
                                    std::shared_ptr<const engine::AnimatorController> controller);

}  // namespace content
