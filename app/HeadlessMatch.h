#pragma once
#include "app/Options.h"

/// Plays options.matches bot matches end to end without a window and prints each result.
int RunHeadlessMatches(const Options& options);
