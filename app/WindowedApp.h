#pragma once
#include "app/Options.h"

/// `brawl` with a display: the game in a 1280x720 window (exit code 0, 1 without a window or GL,
/// 2 for an unknown scene).
int RunWindowedApp(const Options& options);
