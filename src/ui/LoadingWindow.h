#pragma once

#include "ui/BasicWindow.h"

/// Covers the screen while a level scene loads.
class LoadingWindow : public BasicWindow {};
