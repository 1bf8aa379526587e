#pragma once

/// Registers every component type of the engine, the library and the game by name, so that
/// scenes and prefabs can name them. Safe to call more than once.
void RegisterAllComponents();
