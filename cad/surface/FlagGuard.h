// Sets a flag for the lifetime of the guard and puts its previous value back, also when an
// exception passes (the surface's Busy flag, a shape's look-passing flag).
#pragma once

namespace cad::detail {

class TFlagGuard {
 public:
  explicit TFlagGuard(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

}  // namespace cad::detail
