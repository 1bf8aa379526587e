/*
 * Defines the engine component type for a class without behaviour.
 */
#include "vesk/prefs/SettingsStoreDemo.h"

#include "engine/core/Reflection.h"

namespace Vesk {

ENGINE_DEFINE_COMPONENT(SettingsStoreDemo)

} // namespace Vesk
