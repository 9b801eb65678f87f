#pragma once

// The window base lives with the window registry in foundation (the layer both build on); this name
// stays for the windows' own includes.
#include "foundation/BasicWindow.h"
