#pragma once

#include "foundation/ArrowData.h"
#include "foundation/ArrowType.h"
#include "foundation/KeyedConfig.h"

/// The ArrowData records by ArrowType.
class ArrowsConfig final : public KeyedConfig<ArrowType, ArrowData> {};
