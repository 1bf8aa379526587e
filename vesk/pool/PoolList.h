#pragma once
// The pool identifiers; each value's name is the key of its pool in the Pool asset.
#include <string>

namespace Vesk {

enum class PoolList { Evolve = 0 };

/// The value's name ("Evolve"); empty for a value without a name.
std::string ToString(PoolList key);

} // namespace Vesk
