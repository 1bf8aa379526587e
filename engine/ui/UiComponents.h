#pragma once

namespace engine::ui {

/// Registers the UI component types by name for scene and prefab files.
void RegisterUiComponents();

} // namespace engine::ui
