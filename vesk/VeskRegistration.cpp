#include "vesk/VeskRegistration.h"

#include "engine/core/ComponentType.h"

namespace Vesk {

void RegisterVeskComponents() {
    // Each vesk folder adds its component types here.
}

} // namespace Vesk
