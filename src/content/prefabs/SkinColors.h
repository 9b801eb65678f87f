#pragma once

#include "foundation/ArcherSkin.h"
#include "foundation/ArrowSkin.h"
#include "foundation/BowSkin.h"
#include "platform/core/Math.h"

namespace content {

/// The colour each look is drawn in.
engine::Color ColorOf(ArrowSkin skin);
engine::Color ColorOf(BowSkin skin);
engine::Color ColorOf(ArcherSkin skin);

}  // namespace content
