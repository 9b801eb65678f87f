#pragma once

#include "foundation/BasicWindow.h"

/// Covers the screen while a level scene loads.
class LoadingWindow : public BasicWindow {};
