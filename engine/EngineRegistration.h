#pragma once
namespace engine {
/// Registers the engine's own component types (colliders, renderers, agents, UI...) by name.
void RegisterEngineComponents();
} // namespace engine
