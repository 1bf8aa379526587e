#pragma once
namespace Vesk {
/// Registers the library's component types by name.
void RegisterVeskComponents();
} // namespace Vesk
