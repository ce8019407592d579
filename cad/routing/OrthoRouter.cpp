// TOrthoRouter: grid, search, nudging and route measures.
#include "routing/OrthoRouter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace cad::routing {

namespace {

// Coordinates closer than this count as the same line. SortUnique merges grid lines with it and
// Find looks them up with it, so the two have to use the same tolerance or a merged line could no
// longer be found.
constexpr double Eps = 1e-6;
// Larger than any route length, so that one bend costs more than any detour without it.
constexpr double BendCost = 1e7;
constexpr double Inf = std::numeric_limits<double>::infinity();
// Directions: 0 +X, 1 +Y, 2 -X, 3 -Y; the opposite of d is d ^ 2.
constexpr int DX[4] = {1, 0, -1, 0};
// +Y is the Bottom side, so Y grows downwards here. From heading d, the two quarter turns are (d +
// 1) & 3 and (d + 3) & 3.
constexpr int DY[4] = {0, 1, 0, -1};

// Rejects NaN, infinite and inverted boxes; a zero-size box passes. The routing code skips a
// rejected box but keeps its place in the list, so shape indices stay valid.
bool Finite(const TBox& B) {
  return std::isfinite(B.Left) && std::isfinite(B.Top) && std::isfinite(B.Right) &&
         std::isfinite(B.Bottom) && B.Left <= B.Right && B.Top <= B.Bottom;
}

TBox Grown(const TBox& B, double C) { return {B.Left - C, B.Top - C, B.Right + C, B.Bottom + C}; }

// True when the segment A-B (axis-parallel or not) meets the open interior of B.
bool SegmentThroughBox(TPt A, TPt Bp, const TBox& B) {
  // Shrinking such a thin box by Eps on each side would leave no interior, so there is nothing to
  // pass through. BuildGrid skips the same boxes when it blocks edges.
  if (B.Right - B.Left <= 2 * Eps || B.Bottom - B.Top <= 2 * Eps) return false;
  // Parametric clipping: [T0, T1] is the part of the segment still inside all the borders tested
  // so far. From (0,5) to (10,5) against a box spanning X 4..6 and Y 0..10, the left border raises
  // T0 to about 0.4 and the right one lowers T1 to about 0.6, so the segment passes through.
  double T0 = 0, T1 = 1;
  const double Dx = Bp.X - A.X, Dy = Bp.Y - A.Y;
  auto Clip = [&](double P, double Q) {
    // Keeps the part of the segment where P*t <= Q.
    if (std::abs(P) < 1e-12) return Q > 0;
    const double T = Q / P;
    // A negative P means the segment is entering across this border, so T can only raise the
    // start; a positive P means it is leaving, so T can only lower the end.
    if (P < 0) {
      if (T > T1) return false;
      T0 = std::max(T0, T);
    } else {
      if (T < T0) return false;
      T1 = std::min(T1, T);
    }
    return true;
  };
  // The borders are pulled in by Eps so that a segment running exactly along an edge does not
  // count as passing through.
  const double L = B.Left + Eps, R = B.Right - Eps, T = B.Top + Eps, Bo = B.Bottom - Eps;
  if (!Clip(-Dx, A.X - L) || !Clip(Dx, R - A.X) || !Clip(-Dy, A.Y - T) || !Clip(Dy, Bo - A.Y))
    return false;
  if (T0 > T1) return false;
  // A single point strictly inside also counts (a zero-length piece never does).
  return T1 - T0 > 1e-12 || (std::abs(Dx) < 1e-12 && std::abs(Dy) < 1e-12);
}

// Closed box test: the segment touches or enters the box.
bool SegmentTouchesBox(TPt A, TPt Bp, const TBox& B) {
  // Compares the segment's bounding box with B. That is exact for axis-parallel segments; a
  // slanted one may be reported although it misses the box, which in MarkTouching costs only an
  // extra reroute.
  const double L = std::min(A.X, Bp.X), R = std::max(A.X, Bp.X);
  const double T = std::min(A.Y, Bp.Y), Bo = std::max(A.Y, Bp.Y);
  return L <= B.Right + Eps && R >= B.Left - Eps && T <= B.Bottom + Eps && Bo >= B.Top - Eps;
}

// Removes repeated points and merges collinear runs in one pass: (0,0) (5,0) (5,0) (10,0) (10,4)
// becomes (0,0) (10,0) (10,4). Nudge relies on this, since it takes the points next to a segment
// as the ends of its perpendicular neighbours.
void Simplify(std::vector<TPt>& P) {
  std::vector<TPt> Out;
  Out.reserve(P.size());
  for (const TPt& Q : P) {
    if (!Out.empty() && std::abs(Out.back().X - Q.X) < Eps && std::abs(Out.back().Y - Q.Y) < Eps)
      continue;
    if (Out.size() >= 2) {
      const TPt& A = Out[Out.size() - 2];
      const TPt& B = Out.back();
      const bool SameX = std::abs(A.X - B.X) < Eps && std::abs(B.X - Q.X) < Eps;
      const bool SameY = std::abs(A.Y - B.Y) < Eps && std::abs(B.Y - Q.Y) < Eps;
      // Drop B only when it lies between A and Q (a turn back is kept).
      if ((SameX && (B.Y - A.Y) * (Q.Y - B.Y) > 0) || (SameY && (B.X - A.X) * (Q.X - B.X) > 0)) {
        Out.back() = Q;
        continue;
      }
    }
    Out.push_back(Q);
  }
  // When everything collapses to one point it is doubled, so that the route still has a segment
  // for MarkTouching to test.
  if (Out.size() == 1) Out.push_back(Out[0]);
  P = std::move(Out);
}

int OutwardDir(TSide S) {
  switch (S) {
    case TSide::Right:
      return 0;
    case TSide::Bottom:
      return 1;
    case TSide::Left:
      return 2;
    case TSide::Top:
      return 3;
    case TSide::Free:
      break;
  }
  return -1;
}

// Where a route may leave an end: from the end's point along Dir to the stub end (the grown box),
// or from the point itself in any direction (Dir -1).
struct TStub {
  TPt Port;
  TPt Out;
  // The outward heading, away from the shape. A route arriving at this end travels the opposite
  // way, Dir ^ 2.
  int Dir = -1;
};

// Gives one stub for a fixed side or for a free point outside its box, and four for a free point
// within its box. The port may lie inside its own box, whose interior the grid blocks, so the
// search runs between the Out points and the stubs are joined on afterwards.
std::vector<TStub> StubsOf(const TEnd& E, const std::vector<TBox>& Boxes, double C) {
  const TPt P = E.Point;
  // A negative or out-of-range Shape, or an unusable box, is treated as a box of zero size at the
  // point itself.
  const bool HasBox =
      E.Shape >= 0 && size_t(E.Shape) < Boxes.size() && Finite(Boxes[size_t(E.Shape)]);
  const TBox B = HasBox ? Boxes[size_t(E.Shape)] : TBox{P.X, P.Y, P.X, P.Y};
  const int D = OutwardDir(E.Side);
  if (D >= 0) {
    TPt Out = P;
    switch (D) {
      case 0:
        // The farther of point and box edge counts, so the stub clears the box even when the port
        // lies inside it: P.X = 8, Right = 10 and C = 4 give Out.X = 14.
        Out.X = std::max(P.X, B.Right) + C;
        break;
      case 1:
        Out.Y = std::max(P.Y, B.Bottom) + C;
        break;
      case 2:
        Out.X = std::min(P.X, B.Left) - C;
        break;
      default:
        Out.Y = std::min(P.Y, B.Top) - C;
        break;
    }
    return {{P, Out, D}};
  }
  const bool Inside = HasBox && P.X >= B.Left - Eps && P.X <= B.Right + Eps && P.Y >= B.Top - Eps &&
                      P.Y <= B.Bottom + Eps;
  // Port and Out coincide here, so the stub has no length; Simplify later drops the doubled point.
  if (!Inside) return {{P, P, -1}};
  // A point inside its own box (a junction's centre) leaves it along either axis.
  return {{P, {B.Right + C, P.Y}, 0},
          {P, {P.X, B.Bottom + C}, 1},
          {P, {B.Left - C, P.Y}, 2},
          {P, {P.X, B.Top - C}, 3}};
}

// One of the two terms is zero because a stub runs along a single axis. The length enters the
// route cost at both ends, which is how the four stubs of a free end compete with each other.
double StubLength(const TStub& S) {
  return std::abs(S.Out.X - S.Port.X) + std::abs(S.Out.Y - S.Port.Y);
}

void SetBits(std::vector<std::uint64_t>& W, size_t Base, size_t From, size_t To) {
  // Bits From..To inclusive of the row that starts at word Base.
  for (size_t I = From; I <= To;) {
    const size_t Word = I >> 6, Bit = I & 63;
    // Fills a whole word at once when the range covers it. For 60..130, bits 60 to 63 are set
    // singly, 64 to 127 as one word, and 128 to 130 singly again.
    if (Bit == 0 && I + 63 <= To) {
      W[Base + Word] = ~std::uint64_t(0);
      I += 64;
    } else {
      W[Base + Word] |= std::uint64_t(1) << Bit;
      ++I;
    }
  }
}

}  // namespace

// =============================================================================================
// TOrthoRouter - the grid
// =============================================================================================

struct TOrthoRouter::TGrid {
  // Sorted, with neighbours more than Eps apart. Nodes, blocked bits and links all refer to lines
  // by their index here, so the coordinates must not change once those are built.
  std::vector<double> X, Y;
  size_t RowWords = 0, ColWords = 0;
  // Bit i of row j: the edge from (X[i], Y[j]) to (X[i+1], Y[j]) runs through an obstacle.
  std::vector<std::uint64_t> H;
  // Bit j of column i: the edge from (X[i], Y[j]) to (X[i], Y[j+1]) runs through an obstacle.
  std::vector<std::uint64_t> V;

  // The nearest coordinate index above and below each index that comes from an obstacle's box
  // (X.size() or -1 when none): a connector's search steps from one of these to the next, or to
  // a coordinate of its own ends, and never stops on another connector's lines.
  std::vector<int> NextX, PrevX, NextY, PrevY;

  // True when no edge i..i+1 with From <= i <= To of row J (or column I) is blocked.
  [[nodiscard]] bool HClear(int J, int From, int To) const {
    return RangeClear(H, size_t(J) * RowWords, size_t(From), size_t(To));
  }
  [[nodiscard]] bool VClear(int I, int From, int To) const {
    return RangeClear(V, size_t(I) * ColWords, size_t(From), size_t(To));
  }
  // Tests an inclusive range a word at a time. For 60..70 it checks four bits of the first word
  // (60 to 63) and then seven of the next (64 to 70).
  static bool RangeClear(const std::vector<std::uint64_t>& W, size_t Base, size_t From, size_t To) {
    for (size_t I = From; I <= To;) {
      const size_t Word = I >> 6, Bit = I & 63;
      const size_t Last = std::min(To, (Word << 6) + 63);
      const size_t Count = Last - I + 1;
      // A full word needs its own case because shifting a 64-bit value by 64 is undefined. Count
      // can reach 64 only when Bit is 0, so that mask needs no shift.
      const std::uint64_t Mask =
          Count >= 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << Count) - 1) << Bit;
      if (W[Base + Word] & Mask) return false;
      I = Last + 1;
    }
    return true;
  }
  [[nodiscard]] int NX() const { return int(X.size()); }
  [[nodiscard]] int NY() const { return int(Y.size()); }
  // Returns the index of the line within Eps of V, or -1 when there is none. Callers have to test
  // for -1 before using it as an index.
  static int Find(const std::vector<double>& A, double V) {
    auto It = std::lower_bound(A.begin(), A.end(), V - Eps);
    if (It == A.end() || *It > V + Eps) return -1;
    return int(It - A.begin());
  }
  [[nodiscard]] bool HBlocked(int I, int J) const {
    return (H[size_t(J) * RowWords + (size_t(I) >> 6)] >> (size_t(I) & 63)) & 1;
  }
  [[nodiscard]] bool VBlocked(int I, int J) const {
    return (V[size_t(I) * ColWords + (size_t(J) >> 6)] >> (size_t(J) & 63)) & 1;
  }
};

// Each value is compared with the last one kept, not with its direct predecessor, so a chain of
// tiny steps cannot merge lines that are far apart.
static void SortUnique(std::vector<double>& A) {
  std::sort(A.begin(), A.end());
  size_t N = 0;
  for (double V : A)
    if (N == 0 || V - A[N - 1] > Eps) A[N++] = V;
  A.resize(N);
}

// Collects the lines, links the stopping lines and then marks the blocked edges. The coarse grid
// has only the box edges moved out by the clearance and the stub ends; Fine adds more lines and
// makes each of them a stop. Edges are blocked by the boxes themselves, not by their clearance
// zones.
std::unique_ptr<TOrthoRouter::TGrid> TOrthoRouter::BuildGrid(bool Fine) const {
  auto G = std::make_unique<TGrid>();
  const double C = FOpt.Clearance;
  for (const TBox& B : FBoxes) {
    if (!Finite(B)) continue;
    G->X.push_back(B.Left - C);
    G->X.push_back(B.Right + C);
    G->Y.push_back(B.Top - C);
    G->Y.push_back(B.Bottom + C);
  }
  for (const TConnector& Cn : FConns)
    for (const TEnd* E : {&Cn.Start, &Cn.End})
      for (const TStub& S : StubsOf(*E, FBoxes, C)) {
        G->X.push_back(S.Out.X);
        G->Y.push_back(S.Out.Y);
      }
  SortUnique(G->X);
  SortUnique(G->Y);
  if (Fine) {
    // The boxes' own edges and a line between every two neighbouring lines: a way through
    // any gap, however narrow, for connectors the clearance shuts in.
    for (const TBox& B : FBoxes) {
      if (!Finite(B)) continue;
      G->X.push_back(B.Left);
      G->X.push_back(B.Right);
      G->Y.push_back(B.Top);
      G->Y.push_back(B.Bottom);
    }
    for (auto* A : {&G->X, &G->Y}) {
      // The lines have to be in order before midpoints are taken, or the pairs would not be
      // neighbours. N is read before anything is appended, so only the original gaps are halved:
      // 0, 10, 30 becomes 0, 5, 10, 20, 30.
      SortUnique(*A);
      const size_t N = A->size();
      for (size_t K = 0; K + 1 < N; ++K) A->push_back(((*A)[K] + (*A)[K + 1]) / 2);
      SortUnique(*A);
    }
  }
  const size_t NX = G->X.size(), NY = G->Y.size();
  {
    // Flags the lines where any connector may stop. In the coarse grid these are just the boxes'
    // clearance lines; a stub end is a stop only for its own connector, through OwnX and OwnY in
    // RouteOne.
    std::vector<char> BoxX(NX, Fine ? 1 : 0), BoxY(NY, Fine ? 1 : 0);
    for (const TBox& B : FBoxes) {
      if (!Finite(B)) continue;
      for (double V : {B.Left - C, B.Right + C})
        if (const int K = TGrid::Find(G->X, V); K >= 0) BoxX[size_t(K)] = 1;
      for (double V : {B.Top - C, B.Bottom + C})
        if (const int K = TGrid::Find(G->Y, V); K >= 0) BoxY[size_t(K)] = 1;
    }
    // Two sweeps carry the last flagged index along. For flags 1 0 0 1 0, Next is 3 3 3 5 5 and
    // Prev is -1 0 0 0 3: a line's own flag does not count for itself, and 5 (the size) or -1
    // means there is none.
    auto Links = [](const std::vector<char>& Box, std::vector<int>& Next, std::vector<int>& Prev) {
      const int N = int(Box.size());
      Next.assign(size_t(N), N);
      Prev.assign(size_t(N), -1);
      for (int K = N - 2, Nx = Box[size_t(N - 1)] ? N - 1 : N; K >= 0; --K) {
        Next[size_t(K)] = Nx;
        if (Box[size_t(K)]) Nx = K;
      }
      for (int K = 1, Pv = Box[0] ? 0 : -1; K < N; ++K) {
        Prev[size_t(K)] = Pv;
        if (Box[size_t(K)]) Pv = K;
      }
    };
    // Links reads the first and last flag, so it must not run on an empty axis.
    if (NX > 0) Links(BoxX, G->NextX, G->PrevX);
    if (NY > 0) Links(BoxY, G->NextY, G->PrevY);
  }
  G->RowWords = (NX + 63) / 64;
  G->ColWords = (NY + 63) / 64;
  G->H.assign(NY * G->RowWords, 0);
  G->V.assign(NX * G->ColWords, 0);
  const auto& X = G->X;
  const auto& Y = G->Y;
  for (const TBox& B : FBoxes) {
    if (!Finite(B) || B.Right - B.Left <= 2 * Eps || B.Bottom - B.Top <= 2 * Eps) continue;
    // Grid lines strictly inside the box, and the edges of those lines that enter it.
    const size_t J0 = size_t(std::upper_bound(Y.begin(), Y.end(), B.Top + Eps) - Y.begin());
    const size_t J1 = size_t(std::lower_bound(Y.begin(), Y.end(), B.Bottom - Eps) - Y.begin());
    const size_t I0 = size_t(std::upper_bound(X.begin(), X.end(), B.Left + Eps) - X.begin());
    const size_t I1 = size_t(std::lower_bound(X.begin(), X.end(), B.Right - Eps) - X.begin());
    // Horizontal edges i..i+1 with X[i] < Right and X[i+1] > Left: i from I0-1 to I1-1.
    if (J0 < J1 && I1 > 0 && I0 < NX) {
      // Starts one edge earlier because the edge that enters the box begins at a line outside it.
      // With X = 0, 10, 20, 30 and a box from 10 to 20, no line is strictly inside (I0 = I1 = 2),
      // yet From = To = 1 blocks the edge from 10 to 20.
      const size_t From = I0 > 0 ? I0 - 1 : 0, To = std::min(I1 - 1, NX - 2);
      if (From <= To)
        for (size_t J = J0; J < J1; ++J) SetBits(G->H, J * G->RowWords, From, To);
    }
    if (I0 < I1 && J1 > 0 && J0 < NY) {
      const size_t From = J0 > 0 ? J0 - 1 : 0, To = std::min(J1 - 1, NY - 2);
      if (From <= To)
        for (size_t I = I0; I < I1; ++I) SetBits(G->V, I * G->ColWords, From, To);
    }
  }
  return G;
}

// =============================================================================================
// TOrthoRouter - the search
// =============================================================================================

struct TOrthoRouter::TSearch {
  // One state of the search: a grid point together with a heading. G is the best cost found so
  // far. Parent is a node index, or -1 - k when the route starts at stub k.
  struct TNode {
    std::uint64_t Key;
    double G;
    int Parent;
    bool Closed;
  };
  // A slot of an open-addressing hash table. It is in use only when its Gen equals the search's
  // current Gen; any other value means free.
  struct TSlot {
    std::uint64_t Key;
    int Index;
    std::uint32_t Gen;
  };
  struct TOpen {
    double F, G;
    int Index;
    // Reversed on F because priority_queue pops the largest element and the search needs the
    // lowest estimate. On equal F the larger G wins, which prefers states nearer the goal and
    // brings out a finished goal entry ahead of an unfinished state with the same estimate.
    bool operator<(const TOpen& O) const { return F != O.F ? F > O.F : G < O.G; }
  };
  std::vector<TNode> Nodes;
  std::vector<TSlot> Table;
  std::uint32_t Gen = 0;
  std::priority_queue<TOpen> Open;
  std::vector<TOpen> OpenStore;

  // Has to run before each search. Raising Gen frees all slots at once without touching the table,
  // so many short searches can share one large table.
  void Reset() {
    Nodes.clear();
    if (Table.empty()) Table.assign(1 << 12, TSlot{0, -1, 0});
    // When the counter wraps to 0, old stamps could match again, so they are all cleared. Gen
    // restarts at 1 because 0 is the stamp of an unused slot.
    if (++Gen == 0) {
      for (TSlot& S : Table) S.Gen = 0;
      Gen = 1;
    }
    OpenStore.clear();
    // A search that ends early leaves entries behind, and their indices would point into the next
    // search's nodes, so the queue is replaced.
    Open = std::priority_queue<TOpen>(std::less<TOpen>(), std::move(OpenStore));
  }
  // Only the low bits of the result pick a slot, so the high bits are folded down to spread keys
  // of neighbouring cells. The mask in Get requires a table size that is a power of two.
  static size_t Hash(std::uint64_t K) {
    K ^= K >> 33;
    K *= 0xff51afd7ed558ccdULL;
    K ^= K >> 33;
    return size_t(K);
  }
  // The node of Key, made when missing.
  int Get(std::uint64_t Key, bool& Made) {
    // Keeps the table at most half full, so probing is sure to meet a free slot. It has to come
    // before the probe because growing moves the slots.
    if (Nodes.size() * 2 >= Table.size()) Grow();
    const size_t Mask = Table.size() - 1;
    for (size_t S = Hash(Key) & Mask;; S = (S + 1) & Mask) {
      TSlot& Slot = Table[S];
      if (Slot.Gen != Gen) {
        Slot = {Key, int(Nodes.size()), Gen};
        // The infinite cost lets the first Push to a new node succeed. This append may move the
        // Nodes storage, so no reference to a node may be kept across a call to Get.
        Nodes.push_back({Key, Inf, -1, false});
        Made = true;
        return Slot.Index;
      }
      if (Slot.Key == Key) {
        Made = false;
        return Slot.Index;
      }
    }
  }
  // Doubles the table and reinserts only the slots of the current generation. Node indices do not
  // change, so parents and queued entries stay valid.
  void Grow() {
    std::vector<TSlot> Old = std::move(Table);
    Table.assign(Old.size() * 2, TSlot{0, -1, 0});
    const size_t Mask = Table.size() - 1;
    for (const TSlot& O : Old) {
      if (O.Gen != Gen) continue;
      size_t S = Hash(O.Key) & Mask;
      while (Table[S].Gen == Gen) S = (S + 1) & Mask;
      Table[S] = O;
    }
  }
};

namespace {

struct TTarget {
  int I, J;
  int Arrive;   // direction of travel into the stub end, -1 for any
  double Rest;  // stub length still to go
  size_t Stub;
};

// Bends needed to go from one heading to another: 0 to 1 takes one, 0 to 2 takes two, and a target
// that accepts any heading (-1) takes none.
int TurnsBetween(int From, int To) {
  if (To < 0 || From == To) return 0;
  return (From ^ 2) == To ? 2 : 1;
}

// The fewest bends from a point heading D to a point in the quadrant (Sx, Sy) (signs of the
// offset, 0 on an axis) arriving heading A (-1: any), with nothing in the way. Only the signs
// matter, so a small empty grid gives the exact figure; obstacles can only add bends, which
// keeps the search's estimate from ever overshooting.
struct TBendTable {
  // Indexed by heading, arrival heading + 1 (0 for any), and the two offset signs + 1. Heading +X
  // to a point ahead and below costs 1 bend when arriving +Y and 2 when arriving +X.
  unsigned char V[4][5][3][3];
  TBendTable() {
    constexpr int R = 4, W = 2 * R + 1;
    for (int D = 0; D < 4; ++D)
      for (int Sx = -1; Sx <= 1; ++Sx)
        for (int Sy = -1; Sy <= 1; ++Sy) {
          // 0-1 breadth-first search over (x, y, heading); a bend costs 1.
          std::vector<int> Cost(size_t(W * W * 4), 99);
          std::vector<int> Dq;
          auto Id = [&](int X, int Y, int H) { return ((Y + R) * W + (X + R)) * 4 + H; };
          // One work list for each number of bends. Moving ahead appends to the list being read,
          // which is why the loop goes by index and re-reads the size.
          std::vector<std::vector<int>> Levels(8);
          Cost[size_t(Id(0, 0, D))] = 0;
          Levels[0].push_back(Id(0, 0, D));
          for (int L = 0; L < 8; ++L)
            for (size_t Q = 0; Q < Levels[size_t(L)].size(); ++Q) {
              const int S = Levels[size_t(L)][Q];
              // The state was reached with fewer bends after this entry was queued, so it has
              // already been handled.
              if (Cost[size_t(S)] != L) continue;
              const int H = S % 4, Cell = S / 4, X = Cell % W - R, Y = Cell / W - R;
              const int NX = X + DX[H], NY = Y + DY[H];
              if (NX >= -R && NX <= R && NY >= -R && NY <= R && Cost[size_t(Id(NX, NY, H))] > L) {
                Cost[size_t(Id(NX, NY, H))] = L;
                Levels[size_t(L)].push_back(Id(NX, NY, H));
              }
              for (int T : {(H + 1) & 3, (H + 3) & 3})
                if (L + 1 < 8 && Cost[size_t(Id(X, Y, T))] > L + 1) {
                  Cost[size_t(Id(X, Y, T))] = L + 1;
                  Levels[size_t(L + 1)].push_back(Id(X, Y, T));
                }
            }
          int Any = 99;
          for (int A = 0; A < 4; ++A) {
            // The target lies two cells out, inside a grid reaching four cells each way, which
            // leaves room to pass beyond it and come back.
            const int C = Cost[size_t(Id(2 * Sx, 2 * Sy, A))];
            V[D][A + 1][Sx + 1][Sy + 1] = static_cast<unsigned char>(C);
            Any = std::min(Any, C);
          }
          V[D][0][Sx + 1][Sy + 1] = static_cast<unsigned char>(Any);
        }
  }
};

// Built on the first call and shared by all later ones.
const TBendTable& Bends() {
  static const TBendTable T;
  return T;
}

}  // namespace

// An A* search over grid point and heading, where cost is BendCost per bend plus length, stubs
// included. It finds targets, seeds the start stubs, expands until the best goal entry comes up,
// then walks the parents back. Without a route it returns the straight line marked Unroutable; Cap
// limits the number of expanded states.
TRoute TOrthoRouter::RouteOne(const TConnector& Cn, const TGrid& G, std::int64_t Cap) {
  const double C = FOpt.Clearance;
  TRoute Straight;
  Straight.Points = {Cn.Start.Point, Cn.End.Point};
  Straight.Unroutable = true;
  const std::vector<TStub> From = StubsOf(Cn.Start, FBoxes, C);
  const std::vector<TStub> To = StubsOf(Cn.End, FBoxes, C);
  const int NX = G.NX(), NY = G.NY();

  std::vector<TTarget> Targets;
  for (size_t K = 0; K < To.size(); ++K) {
    const int I = TGrid::Find(G.X, To[K].Out.X), J = TGrid::Find(G.Y, To[K].Out.Y);
    if (I < 0 || J < 0) continue;
    // The stub points out of the shape and the route travels in, hence the opposite heading: an
    // end on the Left side has Dir 2 and is entered heading 0.
    Targets.push_back({I, J, To[K].Dir < 0 ? -1 : (To[K].Dir ^ 2), StubLength(To[K]), K});
  }
  if (Targets.empty()) return Straight;

  TSearch& S = *FSearch;
  // Packs a cell and a heading into one number. With NX = 10, I = 3, J = 2, D = 1 gives (23 << 2)
  // | 1 = 93; the loop below unpacks it with & 3, >> 2, % NX and / NX.
  auto KeyOf = [NX](int I, int J, int D) {
    return (std::uint64_t(std::uint32_t(J) * std::uint64_t(NX) + std::uint32_t(I)) << 2) |
           std::uint64_t(D);
  };

  // A target shut in a pocket would make the search flood the whole grid: once the search runs
  // long, a bounded flood from the targets settles whether they can be reached at all.
  auto TargetsShutIn = [&](size_t Limit) {
    // Runs in its own state, since the main search is still in progress and its nodes must
    // survive.
    TSearch& F = *FFlood;
    F.Reset();
    std::vector<std::pair<int, int>> Queue;
    bool Made = false;
    for (const TTarget& T : Targets) {
      // Heading 0 stands for the whole cell, because the flood asks only whether a point can be
      // reached.
      F.Get(KeyOf(T.I, T.J, 0), Made);
      if (Made) Queue.emplace_back(T.I, T.J);
    }
    std::vector<std::pair<int, int>> Sources;
    for (const TStub& St : From) {
      const int I = TGrid::Find(G.X, St.Out.X), J = TGrid::Find(G.Y, St.Out.Y);
      if (I >= 0 && J >= 0) Sources.emplace_back(I, J);
    }
    for (size_t Q = 0; Q < Queue.size(); ++Q) {
      // Past the limit the question stays open, and the answer has to be "not shut in" so that the
      // search goes on.
      if (Queue.size() > Limit) return false;
      const auto [I, J] = Queue[Q];
      for (const auto& Src : Sources)
        if (Src.first == I && Src.second == J) return false;
      // The flood goes edge by edge over all lines, including those the search skips. It therefore
      // covers at least what the search could reach, and running dry without meeting a source
      // proves there is no route.
      for (int D = 0; D < 4; ++D) {
        const int NI = I + DX[D], NJ = J + DY[D];
        if (NI < 0 || NJ < 0 || NI >= NX || NJ >= NY) continue;
        const bool Blocked = D == 0   ? G.HBlocked(I, J)
                             : D == 2 ? G.HBlocked(NI, J)
                             : D == 1 ? G.VBlocked(I, J)
                                      : G.VBlocked(I, NJ);
        if (Blocked) continue;
        F.Get(KeyOf(NI, NJ, 0), Made);
        if (Made) Queue.emplace_back(NI, NJ);
      }
    }
    return true;
  };

  // This connector's own lines: the coordinates of its stub ends.
  std::vector<int> OwnX, OwnY;
  for (const auto* Stubs : {&From, &To})
    for (const TStub& St : *Stubs) {
      if (const int K = TGrid::Find(G.X, St.Out.X); K >= 0) OwnX.push_back(K);
      if (const int K = TGrid::Find(G.Y, St.Out.Y); K >= 0) OwnY.push_back(K);
    }
  std::sort(OwnX.begin(), OwnX.end());
  std::sort(OwnY.begin(), OwnY.end());
  // The first own line strictly beyond K. The huge value for "none" loses against any box line in
  // std::min; PrevOwn mirrors this with -1 and std::max.
  auto NextOwn = [](const std::vector<int>& Own, int K) {
    auto It = std::upper_bound(Own.begin(), Own.end(), K);
    return It == Own.end() ? std::numeric_limits<int>::max() : *It;
  };
  auto PrevOwn = [](const std::vector<int>& Own, int K) {
    auto It = std::lower_bound(Own.begin(), Own.end(), K);
    return It == Own.begin() ? -1 : *(It - 1);
  };

  const TBendTable& Table = Bends();
  // A lower bound on the cost still to come: the fewest bends, the Manhattan distance and the
  // target's stub, for the cheapest target. With 2 bends, an offset of 30 by 20 and a stub of 4,
  // that is 2 * BendCost + 54.
  auto Heuristic = [&](int I, int J, int D) {
    double Best = Inf;
    const double PX = G.X[size_t(I)], PY = G.Y[size_t(J)];
    for (const TTarget& T : Targets) {
      const double Dx = G.X[size_t(T.I)] - PX, Dy = G.Y[size_t(T.J)] - PY;
      const int Sx = T.I > I ? 2 : T.I < I ? 0 : 1, Sy = T.J > J ? 2 : T.J < J ? 0 : 1;
      const int B = Table.V[D][T.Arrive + 1][Sx][Sy];
      Best = std::min(Best, B * BendCost + std::abs(Dx) + std::abs(Dy) + T.Rest);
    }
    return Best;
  };

  S.Reset();
  constexpr int GoalIndex = -2;
  std::vector<size_t> SourceStub;  // by node index of the first nodes
  auto Push = [&](int I, int J, int D, double Gc, int Parent) {
    bool Made = false;
    const int N = S.Get(KeyOf(I, J, D), Made);
    TSearch::TNode& Nd = S.Nodes[size_t(N)];
    // A closed node is final. The small margin keeps rounding differences from queueing the same
    // cost again.
    if (Nd.Closed || Gc >= Nd.G - 1e-9) return;
    Nd.G = Gc;
    Nd.Parent = Parent;
    // An older, dearer entry for this node stays in the queue; the loop discards it when its G no
    // longer matches the node.
    S.Open.push({Gc + Heuristic(I, J, D), Gc, N});
  };
  for (size_t K = 0; K < From.size(); ++K) {
    const int I = TGrid::Find(G.X, From[K].Out.X), J = TGrid::Find(G.Y, From[K].Out.Y);
    if (I < 0 || J < 0) continue;
    const double L = StubLength(From[K]);
    if (From[K].Dir >= 0) {
      // Encodes the start stub as a negative parent: stub 0 becomes -1 and stub 2 becomes -3. The
      // walk back stops at the negative value and decodes it with -1 - Parent.
      Push(I, J, From[K].Dir, L, -1 - int(K));
    } else {
      // A free point may leave in any of the four headings without paying for a bend.
      for (int D = 0; D < 4; ++D) Push(I, J, D, L, -1 - int(K));
    }
  }
  double GoalCost = Inf;
  int GoalNode = -1;
  size_t GoalStub = 0;
  std::int64_t Expanded = 0;
  while (!S.Open.empty()) {
    const TSearch::TOpen Top = S.Open.top();
    S.Open.pop();
    // The goal entry comes out only when nothing left in the queue has a lower estimate, so the
    // route recorded in GoalNode cannot be beaten. Stopping at the first target reached would miss
    // a cheaper arrival at another stub.
    if (Top.Index == GoalIndex) break;
    TSearch::TNode& Nd = S.Nodes[size_t(Top.Index)];
    if (Nd.Closed || Top.G > Nd.G + 1e-9) continue;
    Nd.Closed = true;
    // The test for equality runs the flood at most once per call, and short searches do not pay
    // for it at all.
    if (++Expanded == 1500 && TargetsShutIn(8192)) break;
    // A target reached before the cap still yields its route below, though a cheaper one may
    // exist.
    if (Expanded > Cap) break;
    // Key and cost are copied because Push can grow Nodes, after which Nd would refer to freed
    // memory.
    const std::uint64_t Key = Nd.Key;
    const double Gc = Nd.G;
    const int D = int(Key & 3);
    const std::uint64_t Cell = Key >> 2;
    const int I = int(Cell % std::uint64_t(NX)), J = int(Cell / std::uint64_t(NX));
    for (const TTarget& T : Targets)
      if (T.I == I && T.J == J) {
        // The turn into the stub and the stub's own length belong to the total. Without them, a
        // target reached in the wrong heading would look too cheap.
        const double Total = Gc + TurnsBetween(D, T.Arrive) * BendCost + T.Rest;
        if (Total < GoalCost) {
          GoalCost = Total;
          GoalNode = Top.Index;
          GoalStub = T.Stub;
          S.Open.push({Total, Total, GoalIndex});
        }
      }
    // Straight on, then the two quarter turns. Reversing is left out, as it would only retrace the
    // line just travelled.
    for (int Turn = 0; Turn < 3; ++Turn) {
      const int ND = Turn == 0 ? D : Turn == 1 ? (D + 1) & 3 : (D + 3) & 3;
      int NI = I, NJ = J;
      bool Clear = false;
      switch (ND) {
        case 0:
          NI = std::min(G.NextX[size_t(I)], NextOwn(OwnX, I));
          Clear = NI < NX && G.HClear(J, I, NI - 1);
          break;
        case 2:
          NI = std::max(G.PrevX[size_t(I)], PrevOwn(OwnX, I));
          Clear = NI >= 0 && G.HClear(J, NI, I - 1);
          break;
        case 1:
          NJ = std::min(G.NextY[size_t(J)], NextOwn(OwnY, J));
          Clear = NJ < NY && G.VClear(I, J, NJ - 1);
          break;
        default:
          NJ = std::max(G.PrevY[size_t(J)], PrevOwn(OwnY, J));
          Clear = NJ >= 0 && G.VClear(I, NJ, J - 1);
          break;
      }
      if (!Clear) continue;
      const double Step =
          std::abs(G.X[size_t(NI)] - G.X[size_t(I)]) + std::abs(G.Y[size_t(NJ)] - G.Y[size_t(J)]);
      // The bend is charged on the move after the turn, so a route pays for it only when it
      // actually sets off in the new direction.
      Push(NI, NJ, ND, Gc + Step + (Turn ? BendCost : 0), Top.Index);
    }
  }
  FExpanded += Expanded;
  if (GoalNode < 0) return Straight;

  TRoute R;
  std::vector<TPt> Back;
  // Points are gathered from the end back to the start and reversed at the end. Each stop of the
  // search adds one, so Simplify is needed to leave only the real corners.
  Back.push_back(To[GoalStub].Port);
  int N = GoalNode;
  int Parent = -1;
  for (; N >= 0; N = Parent) {
    const TSearch::TNode& Nd = S.Nodes[size_t(N)];
    const std::uint64_t Cell = Nd.Key >> 2;
    Back.push_back({G.X[size_t(Cell % std::uint64_t(NX))], G.Y[size_t(Cell / std::uint64_t(NX))]});
    Parent = Nd.Parent;
  }
  Back.push_back(From[size_t(-1 - Parent)].Port);
  R.Points.assign(Back.rbegin(), Back.rend());
  Simplify(R.Points);
  return R;
}

// =============================================================================================
// TOrthoRouter - nudging
// =============================================================================================

void TOrthoRouter::Nudge() {
  // Starts from the search results, not from the last nudged routes; otherwise offsets would add
  // up with every update.
  std::vector<TRoute> Out = FRaw;
  struct TItem {
    int Conn;
    int Seg;
    double At, Lo, Hi;
    bool Movable;
    int Order;
    double Order2;
  };
  // The passes build on each other: moving horizontal segments in the first changes the spans of
  // the vertical ones, which the second reads from the updated Out.
  for (int Axis = 0; Axis < 2; ++Axis) {
    // Axis 0: horizontal segments (At = Y); axis 1: vertical ones (At = X).
    auto AtOf = [Axis](const TPt& P) { return Axis == 0 ? P.Y : P.X; };
    auto AlongOf = [Axis](const TPt& P) { return Axis == 0 ? P.X : P.Y; };
    std::vector<TItem> Items;
    for (int Cn = 0; Cn < int(Out.size()); ++Cn) {
      const TRoute& R = Out[size_t(Cn)];
      if (R.Unroutable) continue;
      const int N = int(R.Points.size());
      for (int K = 0; K + 1 < N; ++K) {
        const TPt& A = R.Points[size_t(K)];
        const TPt& B = R.Points[size_t(K + 1)];
        if (std::abs(AtOf(A) - AtOf(B)) > Eps) continue;
        const double Lo = std::min(AlongOf(A), AlongOf(B)), Hi = std::max(AlongOf(A), AlongOf(B));
        if (Hi - Lo < Eps) continue;
        // A segment can move only with a neighbour at both ends to stretch or shrink. The first
        // and last segments hold the ports and stay where they are.
        TItem It{Cn, K, AtOf(A), Lo, Hi, K >= 1 && K + 2 < N, 0, 0};
        if (It.Movable) {
          // Which way the neighbours leave: -1 towards smaller At, +1 towards larger.
          const double S1 = AtOf(R.Points[size_t(K - 1)]) - It.At;
          const double S2 = AtOf(R.Points[size_t(K + 2)]) - It.At;
          const int T1 = S1 < 0 ? -1 : 1, T2 = S2 < 0 ? -1 : 1;
          // Gives -2 when both neighbours leave towards smaller At, 2 when both leave towards
          // larger, and 0 for an S-bend. Sorting by it puts each segment on the side its
          // neighbours go to, so they need not cross the others.
          It.Order = T1 + T2;
          const double XA = AlongOf(A), XB = AlongOf(B);
          if (It.Order == 0) {
            // An S-bend: the one turning towards smaller At further out goes further in.
            const double XU = T1 < 0 ? XA : XB, XD = T1 < 0 ? XB : XA;
            // Example: two S-bends leave towards smaller At at 10 and 20 and towards larger At at
            // 50 and 60. Their keys are -10 and -20, so the second takes the smaller At, and
            // neither one's legs cut the other's span.
            It.Order2 = XU < XD ? -XU : XU;
          } else {
            // A U-bend: the narrower one nests inside.
            It.Order2 = It.Order < 0 ? (Hi - Lo) : -(Hi - Lo);
          }
        }
        Items.push_back(It);
      }
    }
    std::sort(Items.begin(), Items.end(), [](const TItem& A, const TItem& B) {
      if (std::abs(A.At - B.At) > Eps) return A.At < B.At;
      return A.Lo < B.Lo;
    });
    for (size_t First = 0; First < Items.size();) {
      // One cluster: items on one line whose spans overlap, chained.
      size_t Last = First + 1;
      // Hi is the farthest reach of the whole chain. Spans 0..10, 8..20 and 18..30 form one
      // cluster although the first and third do not meet; spans that only touch end to end stay
      // apart.
      double Hi = Items[First].Hi;
      while (Last < Items.size() && std::abs(Items[Last].At - Items[First].At) <= Eps &&
             Items[Last].Lo < Hi - Eps) {
        Hi = std::max(Hi, Items[Last].Hi);
        ++Last;
      }
      const size_t Begin = First;
      First = Last;
      if (Last - Begin < 2) continue;
      std::vector<TItem*> Moving;
      bool Fixed = false;
      bool Several = false;
      for (size_t K = Begin; K < Last; ++K) {
        if (Items[K].Conn != Items[Begin].Conn) Several = true;
        if (Items[K].Movable)
          Moving.push_back(&Items[K]);
        else
          Fixed = true;
      }
      // A cluster belonging to a single connector, or one where nothing can move, is left alone.
      if (!Several || Moving.empty() || (Moving.size() == 1 && !Fixed)) continue;
      std::stable_sort(Moving.begin(), Moving.end(), [](const TItem* A, const TItem* B) {
        if (A->Order != B->Order) return A->Order < B->Order;
        return A->Order2 < B->Order2;
      });
      const int M = int(Moving.size());
      std::vector<double> Rank(static_cast<size_t>(M));
      // Ranks are offsets in steps. With a fixed segment on the line, rank 0 is left out so that
      // nobody stays on top of it: three movers get -1, 1, 2. Without one they are centred: three
      // get -1, 0, 1 and two get -0.5, 0.5.
      const int Half = M / 2;
      for (int K = 0; K < M; ++K)
        Rank[size_t(K)] = Fixed ? (K < Half ? K - Half : K - Half + 1) : K - (M - 1) / 2.0;
      // Room in the channel: the nearest obstacles on either side over the cluster's span.
      const double At = Items[Begin].At, Lo = Items[Begin].Lo;
      double RoomNeg = Inf, RoomPos = Inf;
      for (const TBox& B : FBoxes) {
        if (!Finite(B)) continue;
        const double BLo = Axis == 0 ? B.Left : B.Top, BHi = Axis == 0 ? B.Right : B.Bottom;
        const double BAtLo = Axis == 0 ? B.Top : B.Left, BAtHi = Axis == 0 ? B.Bottom : B.Right;
        if (BHi <= Lo + Eps || BLo >= Hi - Eps) continue;
        // Room is measured to the box itself, so spreading may use up part of the clearance.
        if (BAtHi <= At + Eps) RoomNeg = std::min(RoomNeg, At - BAtHi);
        if (BAtLo >= At - Eps) RoomPos = std::min(RoomPos, BAtLo - At);
      }
      const double MaxNeg = -std::min(0.0, Rank.front()), MaxPos = std::max(0.0, Rank.back());
      double Step = FOpt.Spacing;
      // Dividing by one more than the outermost rank keeps that segment a full step from the
      // obstacle. With Spacing 4, RoomPos 6 and a highest rank of 2, Step is 2, the offsets are 2
      // and 4, and 2 remains free.
      if (MaxNeg > 0) Step = std::min(Step, RoomNeg / (MaxNeg + 1));
      if (MaxPos > 0) Step = std::min(Step, RoomPos / (MaxPos + 1));
      // No usable room, or a Spacing of 0, leaves the whole cluster overlapping.
      if (!(Step > Eps)) continue;
      for (int K = 0; K < M; ++K) {
        const TItem& It = *Moving[size_t(K)];
        const double Off = Rank[size_t(K)] * Step;
        if (std::abs(Off) < Eps) continue;
        std::vector<TPt>& P = Out[size_t(It.Conn)].Points;
        // A neighbour shorter than the offset would fold back: leave that segment.
        const double S1 = AtOf(P[size_t(It.Seg - 1)]) - It.At;
        const double S2 = AtOf(P[size_t(It.Seg + 2)]) - It.At;
        if ((S1 * Off > 0 && std::abs(S1) <= std::abs(Off) + Eps) ||
            (S2 * Off > 0 && std::abs(S2) <= std::abs(Off) + Eps))
          continue;
        // Both ends move by the same amount, so the segment stays parallel to the axis and only
        // its perpendicular neighbours change length.
        for (int Q = It.Seg; Q <= It.Seg + 1; ++Q) {
          if (Axis == 0)
            P[size_t(Q)].Y += Off;
          else
            P[size_t(Q)].X += Off;
        }
      }
    }
  }
  // Has to be worked out before FFinal is replaced. Coordinates are compared exactly, so even the
  // smallest shift is reported.
  FChanged.clear();
  for (size_t K = 0; K < Out.size(); ++K) {
    const auto& A = Out[K].Points;
    const auto& B = FFinal.size() > K ? FFinal[K].Points : std::vector<TPt>{};
    bool Same = A.size() == B.size() && Out[K].Unroutable == FFinal[K].Unroutable;
    for (size_t Q = 0; Same && Q < A.size(); ++Q) Same = A[Q].X == B[Q].X && A[Q].Y == B[Q].Y;
    if (!Same) FChanged.push_back(int(K));
  }
  FFinal = std::move(Out);
}

// =============================================================================================
// TOrthoRouter - state
// =============================================================================================

TOrthoRouter::TOrthoRouter(TRouterOptions Options)
    : FOpt(Options), FSearch(std::make_unique<TSearch>()), FFlood(std::make_unique<TSearch>()) {
  // Written as a negated test so that NaN falls back to the default as well as negative and
  // infinite values.
  if (!(std::isfinite(FOpt.Clearance) && FOpt.Clearance >= 0)) FOpt.Clearance = 4;
  if (!(std::isfinite(FOpt.Spacing) && FOpt.Spacing >= 0)) FOpt.Spacing = 4;
}

// Defined here because the unique_ptr members need the complete TGrid and TSearch, which exist
// only in this file.
TOrthoRouter::~TOrthoRouter() = default;

// All connectors are rerouted at the next Update, since an index may now stand for a different
// box.
void TOrthoRouter::SetObstacles(std::vector<TBox> Boxes) {
  FBoxes = std::move(Boxes);
  std::fill(FDirty.begin(), FDirty.end(), 1);
  FGridStale = true;
}

// Marks the connectors whose route the box, grown by the clearance, touches or enters. It tests
// the search results, not the nudged routes, because those are what a reroute replaces.
void TOrthoRouter::MarkTouching(const TBox& B) {
  if (!Finite(B)) return;
  const TBox Gb = Grown(B, FOpt.Clearance);
  for (size_t K = 0; K < FConns.size(); ++K) {
    // A connector that was just added is dirty and has no computed route yet, so this test also
    // guards the reads of P[0] and P[1] below.
    if (FDirty[K]) continue;
    const auto& P = FRaw[K].Points;
    if (FRaw[K].Unroutable) {
      // A connector that found no way may find one when something near it moved.
      TBox Near{std::min(P[0].X, P[1].X), std::min(P[0].Y, P[1].Y), std::max(P[0].X, P[1].X),
                std::max(P[0].Y, P[1].Y)};
      Near = Grown(Near, 4 * FOpt.Clearance);
      if (Gb.Left <= Near.Right && Gb.Right >= Near.Left && Gb.Top <= Near.Bottom &&
          Gb.Bottom >= Near.Top)
        FDirty[K] = 1;
      continue;
    }
    for (size_t Q = 0; Q + 1 < P.size(); ++Q)
      if (SegmentTouchesBox(P[Q], P[Q + 1], Gb)) {
        FDirty[K] = 1;
        break;
      }
  }
}

void TOrthoRouter::SetObstacle(int Index, const TBox& Box) {
  if (Index < 0 || size_t(Index) >= FBoxes.size()) return;
  // The old box matters because routes that went round it may now be shorter, the new one because
  // routes may now be in its way. The old one has to be tested before it is overwritten.
  MarkTouching(FBoxes[size_t(Index)]);
  MarkTouching(Box);
  FBoxes[size_t(Index)] = Box;
  // The stubs of an attached connector depend on the box, so it is rerouted even if its route
  // touches neither position.
  for (size_t K = 0; K < FConns.size(); ++K)
    if (FConns[K].Start.Shape == Index || FConns[K].End.Shape == Index) FDirty[K] = 1;
  FGridStale = true;
}

// Unlike SetObstacle, this carries the attached connector ends along. SetObstacle has already
// marked them dirty and the grid stale, so Update picks up the shifted points.
void TOrthoRouter::MoveObstacle(int Index, double Dx, double Dy) {
  if (Index < 0 || size_t(Index) >= FBoxes.size() || !std::isfinite(Dx) || !std::isfinite(Dy))
    return;
  TBox B = FBoxes[size_t(Index)];
  B.Left += Dx;
  B.Right += Dx;
  B.Top += Dy;
  B.Bottom += Dy;
  SetObstacle(Index, B);
  for (TConnector& C : FConns)
    for (TEnd* E : {&C.Start, &C.End})
      if (E->Shape == Index) {
        E->Point.X += Dx;
        E->Point.Y += Dy;
      }
}

int TOrthoRouter::AddConnector(const TConnector& C) {
  FConns.push_back(C);
  // FConns, FRaw, FFinal and FDirty share one index and have to grow together. The returned index
  // stays valid until ClearConnectors.
  FRaw.emplace_back();
  FFinal.emplace_back();
  FDirty.push_back(1);
  // Stub ends are grid lines, so the old grid may lack the lines this connector starts and ends
  // on.
  FGridStale = true;
  return int(FConns.size()) - 1;
}

void TOrthoRouter::SetConnector(int Index, const TConnector& C) {
  if (Index < 0 || size_t(Index) >= FConns.size()) return;
  FConns[size_t(Index)] = C;
  FDirty[size_t(Index)] = 1;
  FGridStale = true;
}

void TOrthoRouter::ClearConnectors() {
  FConns.clear();
  FRaw.clear();
  FFinal.clear();
  FDirty.clear();
  FChanged.clear();
  FGridStale = true;
}

// Reroutes the dirty connectors and returns their indices. FChanged can differ from that list:
// nudging may shift a connector that was not rerouted, and a rerouted one may come out the same.
std::vector<int> TOrthoRouter::Update() {
  FExpanded = 0;
  std::vector<int> Routed;
  for (size_t K = 0; K < FConns.size(); ++K)
    if (FDirty[K]) Routed.push_back(int(K));
  // A stale grid stays stale here and is rebuilt only once some connector needs it.
  if (Routed.empty()) {
    FChanged.clear();
    return Routed;
  }
  if (FGridStale || !FGrid) {
    FGrid = BuildGrid(false);
    // The fine grid comes from the same boxes and ends, so it is dropped too and rebuilt on
    // demand.
    FFine.reset();
    FGridStale = false;
  }
  for (int K : Routed) {
    const TConnector& C = FConns[size_t(K)];
    const bool Bad = !std::isfinite(C.Start.Point.X) || !std::isfinite(C.Start.Point.Y) ||
                     !std::isfinite(C.End.Point.X) || !std::isfinite(C.End.Point.Y);
    if (Bad) {
      FRaw[size_t(K)] = TRoute{{C.Start.Point, C.End.Point}, true};
    } else {
      FRaw[size_t(K)] = RouteOne(C, *FGrid, std::numeric_limits<std::int64_t>::max());
      if (FRaw[size_t(K)].Unroutable) {
        // Shut in by the clearance: try the narrow gaps, with a bounded search.
        if (!FFine) FFine = BuildGrid(true);
        FRaw[size_t(K)] = RouteOne(C, *FFine, 200000);
      }
    }
    // Cleared even when no route was found, so a failed connector is tried again only after a
    // change marks it.
    FDirty[size_t(K)] = 0;
  }
  Nudge();
  return Routed;
}

// Reroutes everything but rebuilds the grid only if it is stale.
void TOrthoRouter::RouteAll() {
  std::fill(FDirty.begin(), FDirty.end(), 1);
  Update();
}

// =============================================================================================
// Route measures
// =============================================================================================

TRouteQuality MeasureRoutes(const TOrthoRouter& R) {
  // An unroutable connector is counted and its straight line still goes into the other figures.
  TRouteQuality Q;
  struct TSeg {
    int Conn;
    double At, Lo, Hi;
  };
  std::vector<TSeg> Hs, Vs;
  for (int K = 0; K < R.ConnectorCount(); ++K) {
    const TRoute& Rt = R.Route(K);
    const TConnector& C = R.Connector(K);
    if (Rt.Unroutable) ++Q.Unroutable;
    const auto& P = Rt.Points;
    for (size_t I = 0; I + 1 < P.size(); ++I) {
      const TPt A = P[I], B = P[I + 1];
      Q.Length += std::hypot(B.X - A.X, B.Y - A.Y);
      if (I + 2 < P.size()) {
        const TPt Cn = P[I + 2];
        const double Cross = (B.X - A.X) * (Cn.Y - B.Y) - (B.Y - A.Y) * (Cn.X - B.X);
        // A negative dot product is a turn back along the same line. The cross product is zero
        // there, so it has to be tested separately to count as a bend.
        const double Dot = (B.X - A.X) * (Cn.X - B.X) + (B.Y - A.Y) * (Cn.Y - B.Y);
        if (std::abs(Cross) > Eps || Dot < 0) ++Q.Bends;
      }
      for (int O = 0; O < R.ObstacleCount(); ++O) {
        // A route has to meet the shapes it is attached to, so they are left out. Others count
        // once per segment: two segments through one box give 2.
        if (O == C.Start.Shape || O == C.End.Shape) continue;
        if (SegmentThroughBox(A, B, R.Obstacle(O))) ++Q.ObstacleCrossings;
      }
      if (std::abs(A.Y - B.Y) < Eps && std::abs(A.X - B.X) > Eps)
        Hs.push_back({K, A.Y, std::min(A.X, B.X), std::max(A.X, B.X)});
      else if (std::abs(A.X - B.X) < Eps && std::abs(A.Y - B.Y) > Eps)
        Vs.push_back({K, A.X, std::min(A.Y, B.Y), std::max(A.Y, B.Y)});
    }
  }
  // Proper crossings of a horizontal and a vertical segment of two connectors: a sweep over x.
  std::sort(Vs.begin(), Vs.end(), [](const TSeg& A, const TSeg& B) { return A.At < B.At; });
  // Binary search finds the first vertical strictly right of the segment's start, and the scan
  // stops before its end. Touching ends, T-joints and overlaps along one line do not count as
  // crossings.
  for (const TSeg& H : Hs) {
    auto It = std::upper_bound(Vs.begin(), Vs.end(), H.Lo + Eps,
                               [](double X, const TSeg& S) { return X < S.At; });
    for (; It != Vs.end() && It->At < H.Hi - Eps; ++It)
      if (It->Conn != H.Conn && H.At > It->Lo + Eps && H.At < It->Hi - Eps) ++Q.ConnectorCrossings;
  }
  return Q;
}

}  // namespace cad::routing
