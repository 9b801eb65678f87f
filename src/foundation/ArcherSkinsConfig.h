#pragma once

#include "foundation/ArcherSkin.h"
#include "foundation/ArcherSkinConfigData.h"
#include "foundation/KeyedConfig.h"

/// The ArcherSkinConfigData records by ArcherSkin.
class ArcherSkinsConfig final : public KeyedConfig<ArcherSkin, ArcherSkinConfigData> {};
