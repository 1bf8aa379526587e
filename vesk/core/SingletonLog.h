#pragma once
#include <string>

namespace Vesk::detail {
/// The blue start-up line of the singletons: "<color=#0000ffff>text</color>".
void LogInitialized(const std::string& text);
} // namespace Vesk::detail
