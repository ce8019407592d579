// What the fuzz targets share: a GUI application on the offscreen platform (fonts and bitmaps
// need one), silent message boxes, and the checks that make a finding a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/cad.h"

namespace fuzz {

// Once per process, before the first input.
void Start();

// With ZV_FUZZ_DUMP set to a folder, writes Bytes there under Name (to look at a finding).
void Dump(const char* Name, const std::vector<std::uint8_t>& Bytes);

// Stops the run with a message: libFuzzer records the input as a crash.
[[noreturn]] void Fail(const char* What);

inline std::vector<std::uint8_t> BytesOf(cad::TMemoryStream& M) {
  return std::vector<std::uint8_t>(M.Memory(), M.Memory() + M.Size());
}

}  // namespace fuzz
