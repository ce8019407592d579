#include "FigureMemo.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace platform {

namespace {

// A typical entry (a shape of a few dozen pixels with its pen and brush), for sizing the
// doorkeeper to what the budget holds.
constexpr std::size_t TypicalEntryBytes = 1024;

// What an entry costs besides itself and its data: the map's node around it, its bucket, and
// what the allocator keeps with the node and the data.
constexpr std::size_t NodeBytes = 80;

std::size_t BytesOf(const FigureMemo::Entry& E) {
  return sizeof(E) + NodeBytes + E.Data.capacity() * sizeof(std::uint16_t);
}

// Packs normalized spans as rows relative to (X0, Y0); false where a value needs more than 16
// bits.
bool PackRows(const raster::Spans& S, int X0, int Y0, std::vector<std::uint16_t>& Out) {
  auto Fits = [](long long V) { return V >= 0 && V <= 0xFFFF; };
  if (S.empty()) {
    Out.insert(Out.end(), {0, 0});
    return true;
  }
  const long long First = 1LL * S.front().Y - Y0, Rows = 1LL * S.back().Y - S.front().Y + 1;
  if (!Fits(First) || !Fits(Rows)) return false;
  Out.push_back(std::uint16_t(First));
  Out.push_back(std::uint16_t(Rows));
  std::size_t i = 0;
  for (int Y = S.front().Y; Y <= S.back().Y; ++Y) {
    const std::size_t CountAt = Out.size();
    Out.push_back(0);
    std::size_t N = 0;
    for (; i < S.size() && S[i].Y == Y; ++i, ++N) {
      const long long A = 1LL * S[i].X0 - X0, B = 1LL * S[i].X1 - X0;
      if (!Fits(A) || !Fits(B)) return false;
      Out.push_back(std::uint16_t(A));
      Out.push_back(std::uint16_t(B));
    }
    if (!Fits(static_cast<long long>(N))) return false;
    Out[CountAt] = std::uint16_t(N);
  }
  return true;
}

}  // namespace

FigureMemo::FigureMemo(std::size_t Budget) { SetBudget(Budget); }

const FigureMemo::Entry* FigureMemo::Find(std::uint64_t Hash) {
  auto It = FEntries.find(Hash);
  if (It == FEntries.end()) return nullptr;
  It->second.LastUse = ++FClock;
  return &It->second;
}

std::size_t FigureMemo::SeenBytes() const { return FSeen.capacity() * sizeof(std::uint64_t); }

bool FigureMemo::Admit(std::uint64_t Hash) {
  if (FBudget == 0) return false;
  if (FSeen.empty()) {
    const std::size_t Words = std::bit_ceil(FSeenLimit * 8) / 64;
    // A budget too small for the table is too small for figures.
    if (Words * sizeof(std::uint64_t) > FBudget / 4) return false;
    FSeen.assign(Words, 0);
    if (Bytes() > FBudget) Trim();
  }
  const auto [A, B] = SeenBits(Hash);
  if ((*A.Word & A.Mask) != 0 && (*B.Word & B.Mask) != 0) return true;
  *A.Word |= A.Mask;
  *B.Word |= B.Mask;
  if (++FSeenCount >= FSeenLimit) {
    std::fill(FSeen.begin(), FSeen.end(), 0);
    FSeenCount = 0;
  }
  return false;
}

void FigureMemo::Forget(std::uint64_t Hash) {
  if (FSeen.empty()) return;
  for (const SeenBit& Bit : SeenBits(Hash)) *Bit.Word &= ~Bit.Mask;
}

std::array<FigureMemo::SeenBit, 2> FigureMemo::SeenBits(std::uint64_t Hash) {
  // The table's size is a power of two.
  const std::size_t Mask = FSeen.size() * 64 - 1, A = Hash & Mask, B = (Hash >> 32) & Mask;
  return {SeenBit{&FSeen[A / 64], std::uint64_t(1) << (A % 64)},
          SeenBit{&FSeen[B / 64], std::uint64_t(1) << (B % 64)}};
}

bool FigureMemo::Store(std::uint64_t Hash, const FigureLook& Look,
                       const std::vector<std::int32_t>& XY, int SpanX, int SpanY,
                       const raster::Spans& Brush, const raster::Spans& Pen) {
  if (FBudget == 0 || XY.size() < 2) return false;
  thread_local std::vector<std::uint16_t> Data;
  Data.clear();
  for (std::size_t i = 2; i + 1 < XY.size(); i += 2) {
    const long long DX = 1LL * XY[i] - XY[i - 2], DY = 1LL * XY[i + 1] - XY[i - 1];
    if (DX != std::int16_t(DX) || DY != std::int16_t(DY)) return false;
    Data.push_back(std::uint16_t(std::int16_t(DX)));
    Data.push_back(std::uint16_t(std::int16_t(DY)));
  }
  const std::size_t BrushAt = Data.size();
  if (!PackRows(Brush, SpanX, SpanY, Data)) return false;
  const std::size_t PenAt = Data.size();
  if (!PackRows(Pen, SpanX, SpanY, Data)) return false;
  // An entry that would take much of the budget would push the rest out, and itself soon after.
  if (sizeof(Entry) + NodeBytes + Data.size() * sizeof(std::uint16_t) > FBudget / 8) return false;
  Entry& E = FEntries[Hash];
  // Another figure with the same hash gives its place up.
  FBytes -= E.Bytes;
  E.Look = Look;
  E.X = XY[0];
  E.Y = XY[1];
  E.Count = std::uint32_t(XY.size() / 2);
  E.SpanX = SpanX;
  E.SpanY = SpanY;
  E.BrushAt = std::uint32_t(BrushAt);
  E.PenAt = std::uint32_t(PenAt);
  E.Data.assign(Data.begin(), Data.end());
  E.LastUse = ++FClock;
  E.Bytes = BytesOf(E);
  FBytes += E.Bytes;
  if (Bytes() > FBudget) Trim();
  return true;
}

void FigureMemo::AppendSpans(const Entry& E, bool Pen, int DX, int DY, const TRect& Win,
                             raster::Spans& Out) {
  const std::uint16_t* D = E.Data.data() + (Pen ? E.PenAt : E.BrushAt);
  const int X0 = E.SpanX + DX;
  int Y = E.SpanY + DY + D[0];
  const int Rows = D[1];
  D += 2;
  for (int r = 0; r < Rows; ++r, ++Y) {
    const int N = *D++;
    if (Y >= Win.Top && Y < Win.Bottom) {
      for (int k = 0; k < N; ++k) {
        const int A = std::max(X0 + D[2 * k], Win.Left), B = std::min(X0 + D[2 * k + 1], Win.Right);
        if (A < B) Out.push_back({Y, A, B});
      }
    }
    D += 2 * N;
  }
}

void FigureMemo::SetBudget(std::size_t Bytes) {
  FBudget = Bytes;
  // Bounded, so that a budget meant as "no limit" does not make a huge table.
  const std::size_t Limit = std::clamp<std::size_t>(Bytes / TypicalEntryBytes, 256, 1 << 18);
  if (Limit != FSeenLimit) {
    FSeenLimit = Limit;
    std::vector<std::uint64_t>().swap(FSeen);
    FSeenCount = 0;
  }
  if (this->Bytes() > FBudget) Trim();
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
  while (Bytes() > FBudget && !FEntries.empty()) {
    auto Oldest = std::min_element(
        FEntries.begin(), FEntries.end(),
        [](const auto& A, const auto& B) { return A.second.LastUse < B.second.LastUse; });
    FBytes -= Oldest->second.Bytes;
    FEntries.erase(Oldest);
  }
}

}  // namespace platform
