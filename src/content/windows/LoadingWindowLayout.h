#pragma once

#include "platform/core/Transform.h"
#include "ui/LoadingWindow.h"

namespace content {

/// An opaque cover with "Loading...". Built shown: it is what the game shows while it starts.
LoadingWindow& BuildLoadingWindow(engine::Transform& parent);

}  // namespace content
