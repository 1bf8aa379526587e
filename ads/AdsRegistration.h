#pragma once

/// Registers the ads layer's component types by name (for scenes).
void RegisterAdsComponents();
