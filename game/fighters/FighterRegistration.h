#pragma once

/// Registers the fighter and rig components by name and the character template builders.
void RegisterFighterComponents();
