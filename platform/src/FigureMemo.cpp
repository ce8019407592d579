#include "FigureMemo.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace platform {

namespace {

// A typical entry (a shape of a few dozen pixels with its pen and brush), for sizing the
// doorkeeper to what the budget holds.
constexpr std::size_t TypicalEntryBytes = 2048;

std::size_t BytesOf(const FigureMemo::Entry& E) {
  // The node with the map's share of it, and the three buffers.
  return sizeof(E) + 32 + E.Key.XY.capacity() * sizeof(std::int32_t) +
         (E.Brush.capacity() + E.Pen.capacity()) * sizeof(raster::Span);
}

}  // namespace

FigureMemo::FigureMemo(std::size_t Budget) { SetBudget(Budget); }

const FigureMemo::Entry* FigureMemo::Find(std::uint64_t Hash) {
  auto It = FEntries.find(Hash);
  if (It == FEntries.end()) return nullptr;
  It->second.LastUse = ++FClock;
  return &It->second;
}

bool FigureMemo::Admit(std::uint64_t Hash) {
  if (FBudget == 0) return false;
  if (FSeen.empty()) FSeen.assign(std::bit_ceil(FSeenLimit * 8) / 64, 0);
  const std::size_t Mask = FSeen.size() * 64 - 1;
  const std::size_t A = Hash & Mask, B = (Hash >> 32) & Mask;
  const std::uint64_t BitA = std::uint64_t(1) << (A % 64), BitB = std::uint64_t(1) << (B % 64);
  if ((FSeen[A / 64] & BitA) != 0 && (FSeen[B / 64] & BitB) != 0) return true;
  FSeen[A / 64] |= BitA;
  FSeen[B / 64] |= BitB;
  if (++FSeenCount >= FSeenLimit) {
    std::fill(FSeen.begin(), FSeen.end(), 0);
    FSeenCount = 0;
  }
  return false;
}

void FigureMemo::Store(FigureKey Key, std::uint64_t Hash, raster::Spans Brush, raster::Spans Pen) {
  if (FBudget == 0) return;
  Entry& E = FEntries[Hash];
  // Another figure with the same hash gives its place up.
  FBytes -= E.Bytes;
  E.Key = std::move(Key);
  E.Brush = std::move(Brush);
  E.Pen = std::move(Pen);
  E.Brush.shrink_to_fit();
  E.Pen.shrink_to_fit();
  E.LastUse = ++FClock;
  E.Bytes = BytesOf(E);
  FBytes += E.Bytes;
  if (FBytes > FBudget) Trim();
}

void FigureMemo::SetBudget(std::size_t Bytes) {
  FBudget = Bytes;
  const std::size_t Limit = std::max<std::size_t>(256, Bytes / TypicalEntryBytes);
  if (Limit != FSeenLimit) {
    FSeenLimit = Limit;
    FSeen.clear();
    FSeenCount = 0;
  }
  if (FBytes > FBudget) Trim();
}

void FigureMemo::Trim() {
  // The less recently used half goes at once, so that trimming stays rare.
  std::vector<std::uint64_t> Uses;
  Uses.reserve(FEntries.size());
  for (const auto& [H, E] : FEntries) Uses.push_back(E.LastUse);
  if (!Uses.empty()) {
    auto Mid = Uses.begin() + std::ptrdiff_t(Uses.size() / 2);
    std::nth_element(Uses.begin(), Mid, Uses.end());
    const std::uint64_t Cut = *Mid;
    for (auto It = FEntries.begin(); It != FEntries.end();) {
      if (It->second.LastUse < Cut) {
        FBytes -= It->second.Bytes;
        It = FEntries.erase(It);
      } else {
        ++It;
      }
    }
  }
  // A few large entries can keep the rest over: then the oldest go one by one.
  while (FBytes > FBudget && !FEntries.empty()) {
    auto Oldest = std::min_element(
        FEntries.begin(), FEntries.end(),
        [](const auto& A, const auto& B) { return A.second.LastUse < B.second.LastUse; });
    FBytes -= Oldest->second.Bytes;
    FEntries.erase(Oldest);
  }
}

}  // namespace platform
