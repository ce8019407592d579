// The library's own version (the surface's Version property is a separate, fixed text).
#pragma once

#include "cad/VersionNumbers.h"

namespace cad {

/// The parts of a library version.
struct TLibraryVersion {
  int Major;  ///< Changes when a host may have to change its code.
  int Minor;  ///< Changes when features are added.
  int Patch;  ///< Changes with fixes only.
};

/// The version of the library this program runs with, as text: "1.0.0".
[[nodiscard]] const char* LibraryVersion();
/// The version of the library this program runs with, as numbers.
[[nodiscard]] TLibraryVersion LibraryVersionNumbers();

}  // namespace cad
