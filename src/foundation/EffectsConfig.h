#pragma once

#include "foundation/ArrowEffect.h"
#include "foundation/EffectData.h"
#include "foundation/KeyedConfig.h"

/// The EffectData records by ArrowEffect.
class EffectsConfig final : public KeyedConfig<ArrowEffect, EffectData> {};
