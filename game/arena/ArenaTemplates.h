#pragma once
// The hazards' templates, built in code: "Rock" (a boulder with the sphere strike test) and
// "Wheel" (a spoked wheel upright on its track with the box strike test); and "WaterSplash", the
// particle splash the surfaces leave.

/// Registers the templates' builders and the arena's components. Safe to call more than once.
void RegisterArenaComponents();
/// Registers only the "WaterSplash" template (GameConfig names it) and its components.
void RegisterSplashTemplate();

/// Physics layer of the props' own (trigger) colliders: nothing collides with them, and neither
/// the ground probe (layer 0) nor the strike tests (layer 9) see them.
inline constexpr int kPropLayer = 10;
