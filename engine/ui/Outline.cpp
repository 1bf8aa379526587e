/*
 * Gives the Outline component, which holds only data, its type name.
 */
#include "engine/ui/Outline.h"

#include "engine/core/Reflection.h"

ENGINE_DEFINE_COMPONENT_NAMED(engine::ui::Outline, "Outline")
