// Spans of figures a canvas drew before. A repaint draws the same shapes with the same pens
// again and again (a drag repaints the area under the dragged shape at every step), and for a
// figure of many corners working out its pixels costs several times what painting them does.
// An entry is keyed by everything its pixels are a function of, the points themselves included,
// so a changed figure simply misses: nothing outside has to tell the memo.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Raster.h"

namespace platform {

// What a figure's spans are worked out from: its points in the canvas's own frame and every
// setting that shapes its pixels (not its colours, which the paint applies).
struct FigureKey {
  // The pen's width in device pixels, style, cap and join, the device scale, the fill rule, and
  // flags: geometric pen, visible pen, filled, closed.
  std::array<std::int32_t, 7> Look{};
  std::vector<std::int32_t> XY;  // x0, y0, x1, y1, ...
};

class FigureMemo {
 public:
  struct Entry {
    FigureKey Key;
    raster::Spans Brush, Pen;  // in the frame of the key's points, normalized
    std::uint64_t LastUse = 0;
    std::size_t Bytes = 0;
  };

  // Memory the kept spans may take before the less recently used half goes.
  static constexpr std::size_t DefaultBudget = std::size_t(16) << 20;

  explicit FigureMemo(std::size_t Budget = DefaultBudget);

  // The entry kept under the hash, or nullptr; the caller compares its key.
  [[nodiscard]] const Entry* Find(std::uint64_t Hash);
  // Whether a figure that missed is worth keeping: only one that missed before, lately. A
  // figure drawn once (an export, a preview that moves with the mouse) then costs no copy, and
  // a drawing of more figures than the budget holds is not churned through it on every repaint.
  [[nodiscard]] bool Admit(std::uint64_t Hash);
  // Keeps the spans (normalized) for the key, in place of any entry of the same hash.
  void Store(FigureKey Key, std::uint64_t Hash, raster::Spans Brush, raster::Spans Pen);
  // A smaller budget drops what no longer fits.
  void SetBudget(std::size_t Bytes);

  [[nodiscard]] std::size_t Bytes() const { return FBytes; }
  [[nodiscard]] std::size_t Count() const { return FEntries.size(); }

 private:
  void Trim();

  std::size_t FBudget;
  std::size_t FBytes = 0;
  std::uint64_t FClock = 0;
  std::unordered_map<std::uint64_t, Entry> FEntries;
  // Two bits per figure missed since the last clearing; cleared after about as many misses as
  // the budget holds figures, so that only a working set that fits gets in.
  std::vector<std::uint64_t> FSeen;
  std::size_t FSeenCount = 0, FSeenLimit = 0;
};

}  // namespace platform
