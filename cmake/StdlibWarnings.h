// Included first in every C++ file (cmake/StdlibWarnings.cmake). GCC 12's libstdc++ trips its own
// middle-end checks: inlined std::string copies in char_traits.h raise false -Wrestrict warnings
// (GCC bug 105329), and std::vector comparisons in stl_algobase.h false -Wstringop-overread ones
// (GCC bug 107852), a few hundred lines in an -O3 build. A diagnostic pragma holds for the source
// lines it encloses, so these headers are first read here with the two warnings off: warnings
// located in them are silenced, while the same checks stay on for every line of our own code.
#pragma once
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#include <string>
#include <vector>
#pragma GCC diagnostic pop
#endif
