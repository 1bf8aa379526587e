#pragma once
#include <stdexcept>
#include <string>

namespace Vesk {

/// Why a save file could not be read or written. The message names the problem; callers add the path.
class SaveFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Vesk
