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

// The pen's width in device pixels, style, cap and join, the device scale, the fill rule, and
// flags (geometric pen, visible pen, filled, closed): what a figure's pixels depend on besides
// its points (not its colours, which the paint applies).
using FigureLook = std::array<std::int32_t, 7>;

class FigureMemo {
 public:
  // A figure and its spans, packed: a screenful of figures is many thousands of entries.
  struct Entry {
    FigureLook Look{};
    std::int32_t X = 0, Y = 0;  // the first point
    std::uint32_t Count = 0;    // points
    // Spans are kept relative to this corner, as rows: the first row, the count of rows, and
    // for each row its count of spans and their ends.
    std::int32_t SpanX = 0, SpanY = 0;
    std::uint32_t BrushAt = 0, PenAt = 0;
    // The steps from each point to the next (two 16-bit values), then the brush's rows, then
    // the pen's.
    std::vector<std::uint16_t> Data;
    std::uint64_t LastUse = 0;
    std::size_t Bytes = 0;

    // Whether it is the figure of Count points whose i-th is At(i) (x, y as long long).
    template <class PointAt>
    [[nodiscard]] bool Is(const FigureLook& L, std::size_t N, PointAt&& At) const {
      if (Look != L || Count != N) return false;
      auto [PX, PY] = At(0);
      if (PX != X || PY != Y) return false;
      for (std::size_t i = 1; i < N; ++i) {
        const auto [QX, QY] = At(i);
        if (QX - PX != std::int16_t(Data[2 * i - 2]) || QY - PY != std::int16_t(Data[2 * i - 1]))
          return false;
        PX = QX;
        PY = QY;
      }
      return true;
    }
  };

  // Memory the kept spans may take before the less recently used half goes.
  static constexpr std::size_t DefaultBudget = std::size_t(32) << 20;

  explicit FigureMemo(std::size_t Budget = DefaultBudget);

  // The entry kept under the hash, or nullptr; the caller asks it whether it is the figure.
  [[nodiscard]] const Entry* Find(std::uint64_t Hash);
  // Whether a figure that missed is worth keeping: only one that missed before, lately. A
  // figure drawn once (an export, a preview that moves with the mouse) then costs no copy, and
  // a drawing of more figures than the budget holds is not churned through it on every repaint.
  [[nodiscard]] bool Admit(std::uint64_t Hash);
  // Lets a figure that was admitted but not kept miss as a new one again.
  void Forget(std::uint64_t Hash);
  // Keeps the figure (its points as x, y pairs) with its normalized spans, which lie right of
  // and below (SpanX, SpanY), in place of any entry of the same hash. False, nothing kept, where
  // they do not pack (steps or spans beyond 16 bits) or would take an eighth of the budget.
  bool Store(std::uint64_t Hash, const FigureLook& Look, const std::vector<std::int32_t>& XY,
             int SpanX, int SpanY, const raster::Spans& Brush, const raster::Spans& Pen);
  // Appends the entry's brush (or pen) spans, moved by (DX, DY), that lie in Win.
  static void AppendSpans(const Entry& E, bool Pen, int DX, int DY, const TRect& Win,
                          raster::Spans& Out);
  // A smaller budget drops what no longer fits.
  void SetBudget(std::size_t Bytes);

  // The entries and the doorkeeper's table: what the budget bounds.
  [[nodiscard]] std::size_t Bytes() const { return FBytes + SeenBytes(); }

 private:
  void Trim();
  [[nodiscard]] std::size_t SeenBytes() const;
  // The doorkeeper's two bits for the hash: word and mask of each.
  struct SeenBit {
    std::uint64_t* Word;
    std::uint64_t Mask;
  };
  [[nodiscard]] std::array<SeenBit, 2> SeenBits(std::uint64_t Hash);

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
