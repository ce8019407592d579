// Scan conversion: polygons by fill rule, 1-pixel lines and ellipses, span arithmetic.
#include "Raster.h"

#include <algorithm>
#include <climits>

namespace platform::raster {

// ---------------------------------------------------------------------------------------------
// Spans
// ---------------------------------------------------------------------------------------------

namespace {

bool SpanLess(const Span& A, const Span& B) { return A.Y < B.Y || (A.Y == B.Y && A.X0 < B.X0); }

// Sorts spans of a few rows each by counting them into their rows first; the rows of a figure
// span a small range, so this beats a comparison sort of all of them.
void SortByRows(Spans& S) {
  int MinY = S[0].Y, MaxY = S[0].Y;
  for (const Span& P : S) {
    MinY = std::min(MinY, P.Y);
    MaxY = std::max(MaxY, P.Y);
  }
  const std::size_t Rows = std::size_t(MaxY) - std::size_t(MinY) + 1;
  if (Rows > 4 * S.size() + 64) {
    std::sort(S.begin(), S.end(), SpanLess);
    return;
  }
  thread_local std::vector<std::uint32_t> Start;
  thread_local Spans Sorted;
  Start.assign(Rows + 1, 0);
  for (const Span& P : S) ++Start[std::size_t(P.Y - MinY) + 1];
  for (std::size_t r = 1; r <= Rows; ++r) Start[r] += Start[r - 1];
  Sorted.resize(S.size());
  for (const Span& P : S) Sorted[Start[std::size_t(P.Y - MinY)]++] = P;
  // Start[r] is now the end of row r: sort each row by column (rows hold few spans).
  std::size_t Begin = 0;
  for (std::size_t r = 0; r < Rows; ++r) {
    const std::size_t End = Start[r];
    for (std::size_t i = Begin + 1; i < End; ++i) {
      const Span V = Sorted[i];
      std::size_t j = i;
      for (; j > Begin && Sorted[j - 1].X0 > V.X0; --j) Sorted[j] = Sorted[j - 1];
      Sorted[j] = V;
    }
    Begin = End;
  }
  S.swap(Sorted);
}

}  // namespace

void Normalize(Spans& S) {
  if (S.empty()) return;
  if (!std::is_sorted(S.begin(), S.end(), SpanLess)) SortByRows(S);
  std::size_t W = 0;
  for (std::size_t R = 0; R < S.size(); ++R) {
    const Span& Cur = S[R];
    if (Cur.X1 <= Cur.X0) continue;
    if (W > 0 && S[W - 1].Y == Cur.Y && Cur.X0 <= S[W - 1].X1) {
      S[W - 1].X1 = std::max(S[W - 1].X1, Cur.X1);
    } else {
      S[W++] = Cur;
    }
  }
  S.resize(W);
}

void Subtract(const Spans& A, const Spans& B, Spans& Out) {
  Out.clear();
  std::size_t J = 0;
  for (const Span& S : A) {
    while (J < B.size() && (B[J].Y < S.Y || (B[J].Y == S.Y && B[J].X1 <= S.X0))) ++J;
    int X = S.X0;
    std::size_t K = J;
    while (K < B.size() && B[K].Y == S.Y && B[K].X0 < S.X1) {
      if (B[K].X0 > X) Out.push_back({S.Y, X, B[K].X0});
      X = std::max(X, B[K].X1);
      ++K;
    }
    if (X < S.X1) Out.push_back({S.Y, X, S.X1});
  }
}

TRect Bounds(const Spans& S) {
  if (S.empty()) return {};
  TRect R{INT_MAX, S.front().Y, INT_MIN, S.back().Y + 1};
  for (const Span& P : S) {
    R.Left = std::min(R.Left, P.X0);
    R.Right = std::max(R.Right, P.X1);
    R.Top = std::min(R.Top, P.Y);
    R.Bottom = std::max(R.Bottom, P.Y + 1);
  }
  return R;
}

// ---------------------------------------------------------------------------------------------
// Polygons
// ---------------------------------------------------------------------------------------------

void AddEdge(Edges& E, double X0, double Y0, double X1, double Y1) {
  if (!std::isfinite(X0) || !std::isfinite(Y0) || !std::isfinite(X1) || !std::isfinite(Y1)) return;
  if (Y0 == Y1) return;  // horizontal edges cross no row centre
  if (Y0 < Y1) {
    E.push_back({X0, Y0, Y1, (X1 - X0) / (Y1 - Y0), 1, Y0});
  } else {
    E.push_back({X1, Y1, Y0, (X0 - X1) / (Y0 - Y1), -1, Y1});
  }
}

void AddEdgeOnLine(Edges& E, QPointF A, QPointF B, double YFrom, double YTo) {
  if (!std::isfinite(A.x()) || !std::isfinite(A.y()) || !std::isfinite(B.x()) ||
      !std::isfinite(B.y()) || !std::isfinite(YFrom) || !std::isfinite(YTo))
    return;
  if (YFrom == YTo || A.y() == B.y()) return;
  // The line's edge as AddEdge makes it, measured from its upper end.
  if (B.y() < A.y()) std::swap(A, B);
  const double DxDy = (B.x() - A.x()) / (B.y() - A.y());
  if (YFrom < YTo) {
    E.push_back({A.x(), YFrom, YTo, DxDy, 1, A.y()});
  } else {
    E.push_back({A.x(), YTo, YFrom, DxDy, -1, A.y()});
  }
}

void AddPolygon(Edges& E, const TPoint* P, int N) {
  if (N < 2) return;
  for (int i = 0; i < N; ++i) {
    const TPoint& A = P[i];
    const TPoint& B = P[i + 1 == N ? 0 : i + 1];
    AddEdge(E, A.X, A.Y, B.X, B.Y);
  }
}

void AddPolygon(Edges& E, const QPointF* P, int N) {
  if (N < 2) return;
  for (int i = 0; i < N; ++i) {
    const QPointF& A = P[i];
    const QPointF& B = P[i + 1 == N ? 0 : i + 1];
    AddEdge(E, A.x(), A.y(), B.x(), B.y());
  }
}

namespace {

// The first row whose centre is at or below V: Y + 0.5 >= V. The estimate is checked against
// that very comparison, which decides whether an edge counts on a row, so rounding cannot tell
// the callers apart.
int FirstRow(double V) {
  const int Y = CeilInt(std::clamp(V - 0.5, -2e9, 2e9));
  if (Y < 2e9 && !(Y + 0.5 >= V)) return Y + 1;
  if (Y > -2e9 && Y - 0.5 >= V) return Y - 1;
  return Y;
}

// The spans of a row's sorted crossings by Mode, columns cut to XLo..XHi-1, appended to Out.
template <class Emit>
void SweepRow(const std::pair<int, int>* C, std::size_t N, TPolyFillMode Mode, int XLo, int XHi,
              Emit&& Span) {
  int Wind = 0;
  bool Inside = false;
  int SpanStart = 0;
  for (std::size_t i = 0; i < N;) {
    const int X = C[i].first;
    // Every crossing at the same column counts before the state is read, as in Contains.
    while (i < N && C[i].first == X) Wind += C[i++].second;
    const bool Now = Mode == TPolyFillMode::ALTERNATE ? (Wind & 1) != 0 : Wind != 0;
    if (Now && !Inside) SpanStart = X;
    if (!Now && Inside) {
      const int XA = std::max(SpanStart, XLo), XB = std::min(X, XHi);
      if (XA < XB) Span(XA, XB);
    }
    Inside = Now;
  }
}

// Figures of upright sides only (boxes, and the rings of their strokes): between two rows where
// a side starts or ends every row has the same crossings, so each such band is swept once. False
// (nothing done) where a side slants.
bool RasterizeUpright(const Edges& E, const std::vector<std::pair<int, int>>& RowsOf,
                      TPolyFillMode Mode, Spans& Out, int XLo, int XHi) {
  int Events[130];
  int NE = 0;
  for (std::size_t k = 0; k < E.size(); ++k) {
    if (RowsOf[k].first >= RowsOf[k].second) continue;
    if (E[k].DxDy != 0) return false;
    Events[NE++] = RowsOf[k].first;
    Events[NE++] = RowsOf[k].second;
  }
  std::sort(Events, Events + NE);
  NE = int(std::unique(Events, Events + NE) - Events);
  std::pair<int, int> C[64];
  std::pair<int, int> Pattern[64];
  for (int b = 0; b + 1 < NE; ++b) {
    const int R0 = Events[b], R1 = Events[b + 1];
    std::size_t N = 0;
    for (std::size_t k = 0; k < E.size(); ++k) {
      if (RowsOf[k].first <= R0 && RowsOf[k].second >= R1)
        C[N++] = {CrossingStart(E[k], R0 + 0.5), E[k].Dir};
    }
    if (N < 2) continue;
    std::sort(C, C + N);
    std::size_t NP = 0;
    SweepRow(C, N, Mode, XLo, XHi, [&](int A, int B) {
      if (NP > 0 && Pattern[NP - 1].second == A) {
        Pattern[NP - 1].second = B;
      } else {
        Pattern[NP++] = {A, B};
      }
    });
    for (int Y = R0; Y < R1; ++Y) {
      for (std::size_t i = 0; i < NP; ++i) Out.push_back({Y, Pattern[i].first, Pattern[i].second});
    }
  }
  return true;
}

// One closed outline of E[Begin, End) walked row by row: its edges, in their order, form two
// unbroken runs, one going down and one going up (a box, an ellipse, either chain of a ring), so
// every row crosses one edge of each run. A walker follows one run from the top.
struct RunWalker {
  const Edge* Base;  // the outline's first edge
  std::size_t N;     // the outline's edges
  std::size_t At;    // the walker's edge, an index into the outline
  bool Forward;      // whether the run goes down with rising indices
  const Edge* Cur;
  int EndRow;  // the first row below Cur
  void Step() {
    At = Forward ? (At + 1 == N ? 0 : At + 1) : (At == 0 ? N - 1 : At - 1);
    Cur = Base + At;
    EndRow = FirstRow(Cur->Y1);
  }
};

// Sets up the two walkers of the outline E[Begin, End) and its rows; false where the outline is
// not of that kind.
bool OutlineWalkers(const Edges& E, std::size_t Begin, std::size_t End, RunWalker* W, int& Top,
                    int& Bottom) {
  const std::size_t N = End - Begin;
  if (N < 2) return false;
  const Edge* Base = E.data() + Begin;
  std::size_t Starts[2];
  std::size_t Changes = 0;
  for (std::size_t k = 0; k < N; ++k) {
    const std::size_t Next = k + 1 == N ? 0 : k + 1;
    if (Base[k].Dir == Base[Next].Dir) continue;
    if (Changes == 2) return false;
    Starts[Changes++] = Next;
  }
  if (Changes != 2) return false;
  double RunTop[2], RunBottom[2];
  for (int r = 0; r < 2; ++r) {
    const std::size_t First = Starts[r], Other = Starts[1 - r];
    const std::size_t Len = Other > First ? Other - First : Other + N - First;
    const std::size_t Last = First + Len - 1 < N ? First + Len - 1 : First + Len - 1 - N;
    auto At = [&](std::size_t i) -> const Edge& {
      const std::size_t K = First + i;
      return Base[K < N ? K : K - N];
    };
    // Along the outline a run goes down (each edge starts where the one before it ends) or up
    // (each edge ends where the one before it starts); the edges' own direction marks may be
    // turned round (the inside of a ring), so the ends decide.
    bool Down = true, Up = true;
    for (std::size_t i = 0; i + 1 < Len; ++i) {
      Down = Down && At(i).Y1 == At(i + 1).Y0;
      Up = Up && At(i).Y0 == At(i + 1).Y1;
    }
    if (Len > 1 && Down == Up) return false;
    if (Len == 1) Down = true;
    const std::size_t TopIndex = Down ? First : Last;
    RunTop[r] = Base[TopIndex].Y0;
    RunBottom[r] = Base[Down ? Last : First].Y1;
    RunWalker& Wk = W[r];
    Wk.Base = Base;
    Wk.N = N;
    Wk.At = TopIndex;
    Wk.Forward = Down;
    Wk.Cur = Base + TopIndex;
    Wk.EndRow = FirstRow(Wk.Cur->Y1);
  }
  if (RunTop[0] != RunTop[1] || RunBottom[0] != RunBottom[1]) return false;
  Top = FirstRow(RunTop[0]);
  Bottom = FirstRow(RunBottom[0]);
  return true;
}

}  // namespace

bool RasterizeOutlines(const Edges& E, const std::size_t* Bounds, std::size_t Outlines,
                       TPolyFillMode Mode, int Y0, int Y1, Spans& Out, int XLo, int XHi) {
  constexpr std::size_t MaxOutlines = 4;
  if (Outlines == 0 || Outlines > MaxOutlines) return false;
  // Upright sides only (a box, a box's ring): Rasterize sweeps their bands of rows once instead.
  if (E.size() <= 64 &&
      std::all_of(E.begin(), E.end(), [](const Edge& Ed) { return Ed.DxDy == 0; }))
    return false;
  RunWalker W[2 * MaxOutlines];
  int Tops[MaxOutlines], Bottoms[MaxOutlines];
  for (std::size_t o = 0; o < Outlines; ++o) {
    if (!OutlineWalkers(E, Bounds[o], Bounds[o + 1], W + 2 * o, Tops[o], Bottoms[o])) return false;
  }
  Out.clear();
  Y0 = std::max(Y0, -CoordLimit);
  Y1 = std::min(Y1, CoordLimit);
  XLo = std::max(XLo, -CoordLimit);
  XHi = std::min(XHi, CoordLimit);
  // A window wholly beyond the scan's coordinates has no row to give.
  if (Y0 >= Y1 || XLo >= XHi) return true;
  int Top = Y1, Bottom = Y0;
  for (std::size_t o = 0; o < Outlines; ++o) {
    Top = std::min(Top, std::max(Tops[o], Y0));
    Bottom = std::max(Bottom, std::min(Bottoms[o], Y1));
  }
  for (int Y = Top; Y < Bottom; ++Y) {
    std::pair<int, int> C[2 * MaxOutlines];
    std::size_t NC = 0;
    for (std::size_t o = 0; o < Outlines; ++o) {
      if (Y < Tops[o] || Y >= Bottoms[o]) continue;
      for (RunWalker* Wk = W + 2 * o; Wk != W + 2 * o + 2; ++Wk) {
        while (Wk->EndRow <= Y) Wk->Step();
        C[NC++] = {CrossingStart(*Wk->Cur, Y + 0.5), Wk->Cur->Dir};
      }
    }
    if (NC == 2) {
      // One outline's row: its span lies between its two crossings by either rule.
      int XA = C[0].first, XB = C[1].first;
      if (XB < XA) std::swap(XA, XB);
      XA = std::max(XA, XLo);
      XB = std::min(XB, XHi);
      if (XA < XB) Out.push_back({Y, XA, XB});
      continue;
    }
    for (std::size_t i = 1; i < NC; ++i) {
      const auto V = C[i];
      std::size_t j = i;
      for (; j > 0 && C[j - 1].first > V.first; --j) C[j] = C[j - 1];
      C[j] = V;
    }
    SweepRow(C, NC, Mode, XLo, XHi, [&](int XA, int XB) {
      if (!Out.empty() && Out.back().Y == Y && Out.back().X1 == XA) {
        Out.back().X1 = XB;
      } else {
        Out.push_back({Y, XA, XB});
      }
    });
  }
  return true;
}

void Rasterize(const Edges& E, TPolyFillMode Mode, int Y0, int Y1, Spans& Out, int XLo, int XHi) {
  Out.clear();
  if (E.empty()) return;
  Y0 = std::max(Y0, -CoordLimit);
  Y1 = std::min(Y1, CoordLimit);
  XLo = std::max(XLo, -CoordLimit);
  XHi = std::min(XHi, CoordLimit);
  if (Y0 >= Y1 || XLo >= XHi) return;
  // One outline walked along its edges where it is of that kind.
  const std::size_t Whole[2] = {0, E.size()};
  if (RasterizeOutlines(E, Whole, 1, Mode, Y0, Y1, Out, XLo, XHi)) return;
  // Each edge counts on the rows whose centre lies in [Y0, Y1) of the edge: its crossings are
  // put straight into their rows (counted first, then placed), so no list of active edges is
  // kept and each row sorts only its own few crossings.
  thread_local std::vector<std::pair<int, int>> RowsOf;  // per edge: first row, end row
  thread_local std::vector<std::uint32_t> Start;
  thread_local std::vector<std::int64_t> PerRow;        // crossings of each row
  thread_local std::vector<std::pair<int, int>> Cross;  // (start column, direction)
  RowsOf.resize(E.size());
  int Lo = Y1, Hi = Y0;
  for (std::size_t k = 0; k < E.size(); ++k) {
    const int A = std::max(Y0, FirstRow(E[k].Y0)), B = std::min(Y1, FirstRow(E[k].Y1));
    RowsOf[k] = {A, B};
    if (A < B) {
      Lo = std::min(Lo, A);
      Hi = std::max(Hi, B);
    }
  }
  if (Lo >= Hi) return;
  if (E.size() <= 64 && RasterizeUpright(E, RowsOf, Mode, Out, XLo, XHi)) {
    ReleaseIfLarge(RowsOf);
    return;
  }
  // The crossings of every row, from each edge's first and end row.
  const std::size_t AllRows = std::size_t(Hi - Lo);
  PerRow.assign(AllRows + 1, 0);
  for (const auto& [A, B] : RowsOf) {
    if (A >= B) continue;
    ++PerRow[std::size_t(A - Lo)];
    --PerRow[std::size_t(B - Lo)];
  }
  for (std::size_t r = 1; r <= AllRows; ++r) PerRow[r] += PerRow[r - 1];
  // Bands of rows whose crossings fit a bounded buffer (one row at least), however many edges
  // reach far or crowd into a few rows.
  constexpr std::size_t MaxCrossings = std::size_t(1) << 20;
  for (int BandLo = Lo; BandLo < Hi;) {
    int BandHi = BandLo;
    std::size_t InBand = 0;
    while (BandHi < Hi && (BandHi == BandLo ||
                           InBand + std::size_t(PerRow[std::size_t(BandHi - Lo)]) <= MaxCrossings))
      InBand += std::size_t(PerRow[std::size_t(BandHi++ - Lo)]);
    const std::size_t Rows = std::size_t(BandHi - BandLo);
    Start.resize(Rows + 1);
    Start[0] = 0;
    for (std::size_t r = 0; r < Rows; ++r)
      Start[r + 1] = Start[r] + std::uint32_t(PerRow[std::size_t(BandLo - Lo) + r]);
    // Start[r] is where row r's crossings begin; placing them moves it to the row's end.
    Cross.resize(InBand);
    for (std::size_t k = 0; k < E.size(); ++k) {
      const Edge& Ed = E[k];
      const int A = std::max(RowsOf[k].first, BandLo), B = std::min(RowsOf[k].second, BandHi);
      for (int Y = A; Y < B; ++Y)
        Cross[Start[std::size_t(Y - BandLo)]++] = {CrossingStart(Ed, Y + 0.5), Ed.Dir};
    }
    // Start[r] is now the end of row r.
    std::size_t Begin = 0;
    for (std::size_t r = 0; r < Rows; ++r) {
      const std::size_t End = Start[r];
      const int Y = BandLo + int(r);
      auto* C = Cross.data() + Begin;
      const std::size_t N = End - Begin;
      Begin = End;
      if (N < 2) continue;
      if (N <= 24) {
        for (std::size_t i = 1; i < N; ++i) {
          const auto V = C[i];
          std::size_t j = i;
          for (; j > 0 && C[j - 1] > V; --j) C[j] = C[j - 1];
          C[j] = V;
        }
      } else {
        std::sort(C, C + N);
      }
      SweepRow(C, N, Mode, XLo, XHi, [&](int XA, int XB) {
        if (!Out.empty() && Out.back().Y == Y && Out.back().X1 == XA) {
          Out.back().X1 = XB;
        } else {
          Out.push_back({Y, XA, XB});
        }
      });
    }
    BandLo = BandHi;
  }
  ReleaseIfLarge(Cross);
  ReleaseIfLarge(RowsOf);
  ReleaseIfLarge(PerRow);
  ReleaseIfLarge(Start);
}

void ConvexSpans(const QPointF* P, int N, const TRect& Window, Spans& Out) {
  if (N < 3 || N > 8) return;
  double MinX = P[0].x(), MaxX = MinX, MinY = P[0].y(), MaxY = MinY;
  for (int i = 0; i < N; ++i) {
    if (!std::isfinite(P[i].x()) || !std::isfinite(P[i].y())) return;
    MinX = std::min(MinX, P[i].x());
    MaxX = std::max(MaxX, P[i].x());
    MinY = std::min(MinY, P[i].y());
    MaxY = std::max(MaxY, P[i].y());
  }
  const int XLo = std::max(Window.Left, -CoordLimit), XHi = std::min(Window.Right, CoordLimit);
  // Columns: every crossing starts within ceil(MinX - 0.5) .. ceil(MaxX - 0.5).
  if (MaxX - 0.5 <= XLo || MinX - 0.5 >= XHi) return;
  // Rows whose centre lies in [MinY, MaxY).
  const int Y0 = std::max({Window.Top, -CoordLimit, FirstRow(MinY)});
  const int Y1 = std::min({Window.Bottom, CoordLimit, FirstRow(MaxY)});
  if (Y0 >= Y1) return;
  Edge E[8];
  int NE = 0;
  for (int i = 0; i < N; ++i) {
    const QPointF& A = P[i];
    const QPointF& B = P[i + 1 == N ? 0 : i + 1];
    if (A.y() == B.y()) continue;  // horizontal edges cross no row centre
    if (A.y() < B.y()) {
      E[NE++] = {A.x(), A.y(), B.y(), (B.x() - A.x()) / (B.y() - A.y()), 1, A.y()};
    } else {
      E[NE++] = {B.x(), B.y(), A.y(), (A.x() - B.x()) / (A.y() - B.y()), -1, B.y()};
    }
  }
  // Each edge walks only its own rows; a row's span runs from its lowest to its highest crossing.
  // (lowest, highest) per row; pieces of a stroke are a few rows high.
  std::pair<int, int> Small[64];
  thread_local std::vector<std::pair<int, int>> Large;
  std::pair<int, int>* Range = Small;
  if (Y1 - Y0 > 64) {
    Large.resize(std::size_t(Y1 - Y0));
    Range = Large.data();
  }
  std::fill(Range, Range + (Y1 - Y0), std::pair<int, int>(INT_MAX, INT_MIN));
  for (int k = 0; k < NE; ++k) {
    const int A = std::max(Y0, FirstRow(E[k].Y0)), B = std::min(Y1, FirstRow(E[k].Y1));
    for (int Y = A; Y < B; ++Y) {
      const int X = CrossingStart(E[k], Y + 0.5);
      auto& R = Range[std::size_t(Y - Y0)];
      R.first = std::min(R.first, X);
      R.second = std::max(R.second, X);
    }
  }
  for (int Y = Y0; Y < Y1; ++Y) {
    const auto& R = Range[std::size_t(Y - Y0)];
    const int A = std::max(R.first, XLo), B = std::min(R.second, XHi);
    if (A < B) Out.push_back({Y, A, B});
  }
}

bool Contains(const Edges& E, TPolyFillMode Mode, int X, int Y) {
  if (X < -CoordLimit || X >= CoordLimit || Y < -CoordLimit || Y >= CoordLimit) return false;
  const double YC = Y + 0.5;
  int Wind = 0;
  for (const Edge& Ed : E) {
    if (Ed.Y0 <= YC && YC < Ed.Y1 && CrossingStart(Ed, YC) <= X) Wind += Ed.Dir;
  }
  return Mode == TPolyFillMode::ALTERNATE ? (Wind & 1) != 0 : Wind != 0;
}

// ---------------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------------

namespace {
const std::uint8_t DashPattern[] = {18, 6};
const std::uint8_t DotPattern[] = {3, 3};
const std::uint8_t DashDotPattern[] = {9, 6, 3, 6};
const std::uint8_t DashDotDotPattern[] = {9, 3, 3, 3, 3, 3};
// Dashes 4, 2 / dots 1, 2 pen widths long, each stroked with half a pixel of cap at both ends.
const std::uint8_t GeoDashPattern[] = {5, 1};
const std::uint8_t GeoDotPattern[] = {2, 1};
const std::uint8_t GeoDashDotPattern[] = {5, 1, 2, 1};
const std::uint8_t GeoDashDotDotPattern[] = {5, 1, 2, 1, 2, 1};
}  // namespace

void DashFor(TPenStyle Style, DashState& D) {
  D = DashState{};
  switch (Style) {
    case TPenStyle::psDash:
      D.Pattern = DashPattern;
      D.Count = 2;
      break;
    case TPenStyle::psDot:
      D.Pattern = DotPattern;
      D.Count = 2;
      break;
    case TPenStyle::psDashDot:
      D.Pattern = DashDotPattern;
      D.Count = 4;
      break;
    case TPenStyle::psDashDotDot:
      D.Pattern = DashDotDotPattern;
      D.Count = 6;
      break;
    default:
      return;
  }
  for (int i = 0; i < D.Count; ++i) D.Total += D.Pattern[i];
}

void GeometricDashFor(TPenStyle Style, DashState& D) {
  D = DashState{};
  switch (Style) {
    case TPenStyle::psDash:
      D.Pattern = GeoDashPattern;
      D.Count = 2;
      break;
    case TPenStyle::psDot:
      D.Pattern = GeoDotPattern;
      D.Count = 2;
      break;
    case TPenStyle::psDashDot:
      D.Pattern = GeoDashDotPattern;
      D.Count = 4;
      break;
    case TPenStyle::psDashDotDot:
      D.Pattern = GeoDashDotDotPattern;
      D.Count = 6;
      break;
    default:
      return;
  }
  for (int i = 0; i < D.Count; ++i) D.Total += D.Pattern[i];
}

bool DashState::On(long long K) const {
  if (Pattern == nullptr) return true;
  long long P = (Pos + K) % Total;
  for (int i = 0; i < Count; ++i) {
    if (P < Pattern[i]) return (i & 1) == 0;
    P -= Pattern[i];
  }
  return false;
}

void Line(TPoint A, TPoint B, const TRect& Window, DashState* Dash, Spans& Out) {
  __extension__ typedef __int128 Wide;  // 2 * k * dy needs more than 64 bits at the int extremes
  const long long DX = static_cast<long long>(B.X) - A.X, DY = static_cast<long long>(B.Y) - A.Y;
  const long long ADX = std::llabs(DX), ADY = std::llabs(DY);
  const long long N = std::max(ADX, ADY);  // pixels drawn: the end point is left out
  if (N == 0) return;
  const bool XMajor = ADX >= ADY;
  const long long Major0 = XMajor ? A.X : A.Y, Minor0 = XMajor ? A.Y : A.X;
  const int SMajor = (XMajor ? DX : DY) < 0 ? -1 : 1;
  const int SMinor = (XMajor ? DY : DX) < 0 ? -1 : 1;
  const long long AMajor = XMajor ? ADX : ADY, AMinor = XMajor ? ADY : ADX;
  const long long Lo = XMajor ? Window.Left : Window.Top,
                  Hi = XMajor ? Window.Right : Window.Bottom;
  const long long MinorLo = XMajor ? Window.Top : Window.Left,
                  MinorHi = XMajor ? Window.Bottom : Window.Right;
  // Steps K whose major coordinate Major0 + SMajor * K lies in [Lo, Hi).
  long long K0, K1;
  if (SMajor > 0) {
    K0 = Lo - Major0;
    K1 = Hi - Major0;
  } else {
    K0 = Major0 - Hi + 1;
    K1 = Major0 - Lo + 1;
  }
  K0 = std::max(K0, 0LL);
  K1 = std::min(K1, N);
  // 2 * K * AMinor + AMajor fits 64 bits for every line of less than 2^30 pixels.
  const bool Narrow = AMajor < (1LL << 30);
  // For those the quotient below is carried from step to step (AMinor <= AMajor: it grows by
  // one at most), one division for the line instead of one a pixel.
  const long long TwoMinor = 2 * AMinor, TwoMajor = 2 * AMajor;
  long long Q = 0, R = 0;
  if (Narrow && K0 < K1) {
    const long long First = 2 * K0 * AMinor + AMajor;
    Q = First / TwoMajor;
    R = First % TwoMajor;
  }
  for (long long K = K0; K < K1; ++K) {
    // Minor offset: K * AMinor / AMajor rounded to nearest, halves up.
    long long M;
    if (Narrow) {
      M = Q;
      R += TwoMinor;
      if (R >= TwoMajor) {
        R -= TwoMajor;
        ++Q;
      }
    } else {
      M = static_cast<long long>((Wide{2} * K * AMinor + AMajor) / (Wide{2} * AMajor));
    }
    const long long Minor = Minor0 + SMinor * M;
    if (Minor < MinorLo || Minor >= MinorHi) continue;
    if (Dash != nullptr && !Dash->On(K)) continue;
    const long long Major = Major0 + SMajor * K;
    const int X = int(XMajor ? Major : Minor), Y = int(XMajor ? Minor : Major);
    if (!Out.empty() && Out.back().Y == Y) {
      if (Out.back().X1 == X) {
        ++Out.back().X1;
        continue;
      }
      if (Out.back().X0 == X + 1) {
        --Out.back().X0;
        continue;
      }
    }
    Out.push_back({Y, X, X + 1});
  }
  if (Dash != nullptr) Dash->Pos += N;
}

// ---------------------------------------------------------------------------------------------
// Ellipses
// ---------------------------------------------------------------------------------------------

void EllipseSpans(const TRect& Box, int Y0, int Y1, Spans* Outline, Spans* Inside) {
  const long long X1 = Box.Left, Ys = Box.Top, X2 = Box.Right, Ye = Box.Bottom;
  const long long W = X2 - X1, H = Ye - Ys;
  if (W <= 0 || H <= 0) return;
  const int RowA = int(std::max<long long>(Ys, Y0)), RowB = int(std::min<long long>(Ye, Y1));
  auto Clamp = [](long long V) {
    return int(std::clamp<long long>(V, -CoordLimit * 4LL, CoordLimit * 4LL));
  };
  if (W <= 2 || H <= 2) {
    // Too small to have an inside: the ellipse is its box.
    if (Outline != nullptr) {
      for (int Y = RowA; Y < RowB; ++Y) Outline->push_back({Y, Clamp(X1), Clamp(X2)});
    }
    return;
  }
  // The outline passes through pixel centres: semi-axes from the first to the last pixel.
  const double A = double(W - 1) / 2, B = double(H - 1) / 2, CY = double(Ys) + B;
  auto HalfWidth = [&](double T) {
    const double D = (T - CY) / B;
    return std::fabs(D) >= 1 ? 0.0 : A * std::sqrt(1 - D * D);
  };
  auto Rnd = [](double V) { return static_cast<long long>(std::floor(V + 0.5)); };
  for (int Y = RowA; Y < RowB; ++Y) {
    // Rows of the lower half mirror the upper half, so the figure is symmetric.
    const long long TY = Ys + std::min<long long>(Y - Ys, Ye - 1 - Y);
    // Within the row's band the curve runs from HwIn (outer end, towards the top) to HwOut.
    const double HwOut = double(TY) + 0.5 >= CY ? A : HalfWidth(double(TY) + 0.5);
    const double HwIn = HalfWidth(double(TY) - 0.5);
    const long long LA = X1 + Rnd(A - HwOut);
    const long long LB = std::max(LA, X1 + Rnd(A - HwIn) - 1);
    const long long RA = X1 + X2 - 1 - LB, RB = X1 + X2 - 1 - LA;
    if (LB + 1 >= RA) {
      if (Outline != nullptr) Outline->push_back({Y, Clamp(LA), Clamp(RB + 1)});
    } else {
      if (Outline != nullptr) {
        Outline->push_back({Y, Clamp(LA), Clamp(LB + 1)});
        Outline->push_back({Y, Clamp(RA), Clamp(RB + 1)});
      }
      if (Inside != nullptr) Inside->push_back({Y, Clamp(LB + 1), Clamp(RA)});
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Curves
// ---------------------------------------------------------------------------------------------

void FlattenCubic(QPointF P0, QPointF P1, QPointF P2, QPointF P3, std::vector<QPointF>& Out) {
  // With n equal steps the chord error is at most 3/4 * d / n^2, d the largest second
  // difference of the control points; a quarter pixel is below what a pixel shows.
  const QPointF D1 = P0 - 2 * P1 + P2, D2 = P1 - 2 * P2 + P3;
  const double D = std::max(std::hypot(D1.x(), D1.y()), std::hypot(D2.x(), D2.y()));
  double Steps = std::ceil(std::sqrt(3.0 * D));
  if (!std::isfinite(Steps)) Steps = 1;
  const int N = int(std::clamp(Steps, 1.0, 1000.0));
  for (int i = 1; i <= N; ++i) {
    const double T = double(i) / N, U = 1 - T;
    Out.push_back(U * U * U * P0 + 3 * U * U * T * P1 + 3 * U * T * T * P2 + T * T * T * P3);
  }
}

}  // namespace platform::raster
