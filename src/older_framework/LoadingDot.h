#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Image.h"

namespace Orvane {

/// One dot of the loading ring and the brightness time it has left.
struct LoadingDot {
    engine::Ref<engine::Image> Image;
    float Time = 0;
};

}  // namespace Orvane
