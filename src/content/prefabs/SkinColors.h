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

/// The colours an animal is painted in besides its body colour: `belly` for the lighter front, muzzle
/// and paws; `accent` for the bill, inner ears, collar, back spikes or snout; `detail` for stripes,
/// wing patches, floppy ears or hooves.
struct SkinPalette {
    engine::Color body, belly, accent, detail;
};
SkinPalette PaletteOf(ArcherSkin skin);

/// The second colour of a bow: its grip wrap, tips and fittings.
engine::Color TrimColorOf(BowSkin skin);

}  // namespace content
