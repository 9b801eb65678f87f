#pragma once

#include "foundation/BowSkin.h"
#include "foundation/BowSkinData.h"
#include "foundation/KeyedConfig.h"

/// The BowSkinData records by BowSkin.
class BowSkinsConfig final : public KeyedConfig<BowSkin, BowSkinData> {};
