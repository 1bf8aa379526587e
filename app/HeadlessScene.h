#pragma once
#include "app/Options.h"

/// Runs a scene for a number of frames with no window (exit code 0, or 2 for an unknown scene).
int RunHeadlessScene(const Options& options);
