#pragma once

#include <string>

#include "foundation/ArrowData.h"
#include "foundation/BowSkinData.h"

namespace content {

/// One line on what an arrow does, from its catalogue record (effect, damage, turns, radius).
std::string DescribeArrow(const ArrowData& arrow);

/// One line on what a bow changes.
std::string DescribeBow(const BowSkinData& bow);

}  // namespace content
