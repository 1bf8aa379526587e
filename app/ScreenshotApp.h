#pragma once
#include "app/Options.h"

/// `brawl --screenshot FILE --scene NAME --frames N`: renders N frames offscreen and writes the
/// last as a PNG (exit code 0; 1 when nothing could be rendered or written; 2 for an unknown scene).
int RunScreenshotApp(const Options& options);
