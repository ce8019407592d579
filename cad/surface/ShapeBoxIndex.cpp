// TZiVAD - the spatial index of the painted boxes (see ShapeBoxIndex.h), and the hit test and
// index contract built on it.
#include "surface/ShapeBoxIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad/cad.h"
#include "surface/SurfacePriv.h"

namespace cad::detail {

namespace {

// A cell holds at most this many boxes across; a larger box is kept in the everywhere list.
constexpr int MaxCellsPerBox = 256;

// A generous box around InfoPos for the Info or MultiInfo text, from the character counts and the
// font height (no font work: it is found for every shape of every build).
bool InfoTextBox(const TMyShape& S, double Z, double& L, double& T, double& R, double& B) {
  if (!S.CaptionShow()) return false;
  std::size_t Chars = S.Info().size();
  int Lines = 1;
  if (Chars == 0) {
    if (!S.HasMultiInfo()) return false;
    Lines = S.MultiInfo().Count();
    for (int i = 0; i < Lines; ++i) Chars = std::max(Chars, S.MultiInfo().Get(i).size());
  }
  double Em = std::abs(double(S.FontLook().Height())) * Z;
  if (S.LogUse())
    Em =
        std::max({Em, std::abs(double(S.LogHeight())) * Z, 2 * std::abs(double(S.LogWidth())) * Z});
  Em = std::max(Em, 1.0);
  const double HalfW = (double(Chars) * Em * 1.5 + 8) / 2;
  const double HalfH = (double(Lines) * Em * 1.6 + 8) / 2;
  const double CX = double(S.InfoPos.X) * Z, CY = double(S.InfoPos.Y) * Z;
  L = CX - HalfW;
  T = CY - HalfH;
  R = CX + HalfW;
  B = CY + HalfH;
  return true;
}

bool BoxMeetsRect(double L, double T, double R, double B, const TRect& Area) {
  return L < Area.Right && R >= Area.Left && T < Area.Bottom && B >= Area.Top;
}

bool Finite(double L, double T, double R, double B) {
  return std::isfinite(L) && std::isfinite(T) && std::isfinite(R) && std::isfinite(B);
}

}  // namespace

bool TShapeBoxIndex::Current(const TZiVAD& S) const {
  return !FStale && FInvalidations == S.InvalidationCount() && FZoom == S.Zoom() &&
         FHotSize == int(S.HotSize()) && FCount == S.Shapes.size();
}

void TShapeBoxIndex::Ensure(TZiVAD& S) {
  if (!Current(S)) Build(S);
}

bool TShapeBoxIndex::Matches(const TZiVAD& S, const std::vector<std::uint32_t>& Found) const {
  for (const std::uint32_t I : Found)
    if (S.Shapes[I].get() != FBoxes[I].Shape) return false;
  return true;
}

void TShapeBoxIndex::GridBox(const TShapeBox& E, double& L, double& T, double& R, double& B) const {
  L = std::numeric_limits<double>::infinity();
  T = L;
  R = -L;
  B = -L;
  if (E.L <= E.R) {
    L = E.L - HitSlack;
    T = E.T - HitSlack;
    R = E.R + HitSlack;
    B = E.B + HitSlack;
  }
  if (E.TL <= E.TR) {
    L = std::min(L, E.TL);
    T = std::min(T, E.TT);
    R = std::max(R, E.TR);
    B = std::max(B, E.TB);
  }
}

bool TShapeBoxIndex::CellRange(double L, double T, double R, double B, int& C0, int& R0, int& C1,
                               int& R1) const {
  if (FCols == 0 || !(L <= R) || !(T <= B)) return false;
  const double X0 = std::floor((L - FX0) / FCell), X1 = std::floor((R - FX0) / FCell);
  const double Y0 = std::floor((T - FY0) / FCell), Y1 = std::floor((B - FY0) / FCell);
  if (X1 < 0 || Y1 < 0 || X0 >= FCols || Y0 >= FRows) return false;
  C0 = int(std::max(X0, 0.0));
  R0 = int(std::max(Y0, 0.0));
  C1 = int(std::min(X1, double(FCols - 1)));
  R1 = int(std::min(Y1, double(FRows - 1)));
  return true;
}

void TShapeBoxIndex::Measure(TZiVAD& S, std::size_t i) {
  const double Z = S.Zoom();
  const double Marks = double(S.HotSize()) + 4;
  TShapeBox& E = FBoxes[i];
  E = TShapeBox{};
  const TMyShape* Shape = S.Shapes[i].get();
  E.Shape = Shape;
  if (!Shape) return;
  E.LayerId = Shape->LayerId;
  E.Top = Shape->ParentIndex == -1;
  E.Ungrouped = Shape->ParentIndex < 0;
  if (!E.Ungrouped) return;
  double MinX = std::numeric_limits<double>::infinity(), MinY = MinX;
  double MaxX = -MinX, MaxY = -MinX;
  double Joins = 0;
  double Reach = 0;
  auto Add = [&](TMyPoint P) {
    MinX = std::min(MinX, double(P.X));
    MinY = std::min(MinY, double(P.Y));
    MaxX = std::max(MaxX, double(P.X));
    MaxY = std::max(MaxY, double(P.Y));
  };
  auto Visit = [&](TMyShape& M) {
    for (const TMyPoint& P : M.Points) Add(P);
    for (const TMyPoint& P : M.Anchors) Add(P);
    const TPaintReach Own = M.PaintReach(Z);
    Joins = std::max(Joins, Own.JoinWidths * std::max(1, M.Pen().Width()));
    Reach = std::max(Reach, Own.Pixels);
    E.Unbounded = E.Unbounded || Own.Unbounded;
    double L, T, R, B;
    if (InfoTextBox(M, Z, L, T, R, B)) {
      if (E.TL > E.TR) {
        E.TL = L, E.TT = T, E.TR = R, E.TB = B;
      } else {
        E.TL = std::min(E.TL, L), E.TT = std::min(E.TT, T);
        E.TR = std::max(E.TR, R), E.TB = std::max(E.TB, B);
      }
    }
    return true;
  };
  if (E.Top) {
    // A walk of its own for each tree: a member that two trees name counts in both.
    TShapeTreeWalk Walk(S);
    Walk.Walk(i, Visit, TNoVisit{});
  } else {
    Visit(*const_cast<TMyShape*>(Shape));
  }
  if (MinX <= MaxX) {
    // The pen's joins, and at least the anchors' crosses painted with the shapes (3 pixels from
    // the anchor, and a pixel of rounding).
    const double M = std::max(Joins, 4.0) + Marks + Reach;
    E.L = MinX * Z - M;
    E.T = MinY * Z - M;
    E.R = MaxX * Z + M;
    E.B = MaxY * Z + M;
    // Handles are drawn over a repaint, not in it.
    E.PaintInset = float(Marks);
  }
}

void TShapeBoxIndex::Build(TZiVAD& S) {
  const std::size_t N = S.Shapes.size();
  const double Z = S.Zoom();
  FBoxes.assign(N, TShapeBox{});
  FEverywhere.clear();

  // 1. The boxes: the same extent the cull has always used, a tree at a time.
  for (std::size_t i = 0; i < N; ++i) {
    if (i + 32 < N) __builtin_prefetch(S.Shapes[i + 32].get());
    Measure(S, i);
  }

  // 2. The grid over what the boxes cover, with cells about the size of an average box.
  double GL = std::numeric_limits<double>::infinity(), GT = GL, GR = -GL, GB = -GL, Sides = 0;
  std::size_t Boxed = 0;
  for (const TShapeBox& E : FBoxes) {
    if (!E.Ungrouped) continue;
    double L, T, R, B;
    GridBox(E, L, T, R, B);
    if (!Finite(L, T, R, B)) continue;
    GL = std::min(GL, L), GT = std::min(GT, T), GR = std::max(GR, R), GB = std::max(GB, B);
    Sides += std::max(R - L, B - T);
    ++Boxed;
  }
  FCols = FRows = 0;
  if (Boxed > 0) {
    FCell = std::clamp(Sides / double(Boxed), 16.0, 1024.0);
    FX0 = GL;
    FY0 = GT;
    FCols = int(std::min(std::floor((GR - GL) / FCell) + 1, 4096.0));
    FRows = int(std::min(std::floor((GB - GT) / FCell) + 1, 4096.0));
    // A drawing spread far wider than its boxes gets coarser cells, not more of them.
    while (double(FCols) * FRows > 4.0 * double(Boxed) + 64) {
      FCell *= 2;
      FCols = int(std::floor((GR - GL) / FCell) + 1);
      FRows = int(std::floor((GB - GT) / FCell) + 1);
    }
  }
  FStart.assign(std::size_t(FCols) * std::size_t(FRows) + 1, 0);
  std::vector<std::uint8_t> InGrid(N, 0);
  for (std::size_t i = 0; i < N; ++i) {
    const TShapeBox& E = FBoxes[i];
    if (!E.Ungrouped) continue;
    double L, T, R, B;
    GridBox(E, L, T, R, B);
    int C0, R0, C1, R1;
    const bool Bounded = !E.Unbounded && Finite(L, T, R, B);
    if (Bounded && CellRange(L, T, R, B, C0, R0, C1, R1) &&
        (C1 - C0 + 1) * (R1 - R0 + 1) <= MaxCellsPerBox) {
      InGrid[i] = 1;
      for (int Y = R0; Y <= R1; ++Y)
        for (int X = C0; X <= C1; ++X) ++FStart[std::size_t(Y) * std::size_t(FCols) + X + 1];
    } else {
      FEverywhere.push_back(std::uint32_t(i));
    }
  }
  for (std::size_t k = 1; k < FStart.size(); ++k) FStart[k] += FStart[k - 1];
  FItems.assign(FStart.back(), 0);
  std::vector<std::uint32_t> Fill(FStart.begin(), FStart.end() - 1);
  for (std::size_t i = 0; i < N; ++i) {
    if (!InGrid[i]) continue;
    double L, T, R, B;
    GridBox(FBoxes[i], L, T, R, B);
    int C0, R0, C1, R1;
    CellRange(L, T, R, B, C0, R0, C1, R1);
    for (int Y = R0; Y <= R1; ++Y)
      for (int X = C0; X <= C1; ++X)
        FItems[Fill[std::size_t(Y) * std::size_t(FCols) + X]++] = std::uint32_t(i);
  }
  FStamp.assign(N, 0);
  FQuery = 0;

  FStale = false;
  FInvalidations = S.InvalidationCount();
  FZoom = Z;
  FHotSize = int(S.HotSize());
  FCount = N;
}

void TShapeBoxIndex::PaintCandidates(TZiVAD& S, const TRect& R, std::vector<std::uint32_t>& Out) {
  for (int Attempt = 0;; ++Attempt) {
    Ensure(S);
    Out.clear();
    auto Take = [&](std::uint32_t I) {
      // A shape that had no point at the build may have been given some since: such shapes
      // are few, and measured again at every query.
      if (FBoxes[I].Top && !FBoxes[I].Unbounded && !(FBoxes[I].L <= FBoxes[I].R) &&
          S.Shapes[I].get() == FBoxes[I].Shape)
        Measure(S, I);
      const TShapeBox& E = FBoxes[I];
      if (!E.Top) return;
      const bool Meets = E.Unbounded || (E.TL <= E.TR && BoxMeetsRect(E.TL, E.TT, E.TR, E.TB, R)) ||
                         (E.L <= E.R && BoxMeetsRect(E.L + E.PaintInset, E.T + E.PaintInset,
                                                     E.R - E.PaintInset, E.B - E.PaintInset, R));
      if (Meets) Out.push_back(I);
    };
    int C0, R0, C1, R1;
    const bool Any = CellRange(R.Left, R.Top, R.Right, R.Bottom, C0, R0, C1, R1);
    const double Covered = Any ? double(C1 - C0 + 1) * (R1 - R0 + 1) : 0;
    if (Any && Covered * 4 > double(FCols) * FRows) {
      // Most of the grid: one pass over the boxes in order is cheaper than the cells.
      for (std::uint32_t I = 0; I < FBoxes.size(); ++I) Take(I);
    } else {
      if (++FQuery == 0) {
        std::fill(FStamp.begin(), FStamp.end(), 0);
        FQuery = 1;
      }
      auto Once = [&](std::uint32_t I) {
        if (FStamp[I] == FQuery) return;
        FStamp[I] = FQuery;
        Take(I);
      };
      if (Any)
        for (int Y = R0; Y <= R1; ++Y)
          for (int X = C0; X <= C1; ++X) {
            const std::size_t K = std::size_t(Y) * std::size_t(FCols) + X;
            for (std::uint32_t J = FStart[K]; J < FStart[K + 1]; ++J) Once(FItems[J]);
          }
      for (const std::uint32_t I : FEverywhere) Once(I);
      std::sort(Out.begin(), Out.end());
    }
    if (Attempt > 0 || Matches(S, Out)) return;
    FStale = true;
  }
}

TMyShape* TShapeBoxIndex::TopHit(TZiVAD& S, TPoint P) {
  for (int Attempt = 0;; ++Attempt) {
    Ensure(S);
    const double X = P.X, Y = P.Y;
    // Whether position I may hold P; a shape with no box is asked anyway.
    auto Near = [&](std::uint32_t I) {
      const TShapeBox& E = FBoxes[I];
      if (!E.Ungrouped) return false;
      const bool NoBox = !(E.L <= E.R) || !Finite(E.L, E.T, E.R, E.B);
      return E.Unbounded || NoBox ||
             (X >= E.L - HitSlack && X <= E.R + HitSlack && Y >= E.T - HitSlack &&
              Y <= E.B + HitSlack);
    };
    // The cell's list and the everywhere list are both in z-order: walk them together from the
    // top down and stop at the first shape that holds P.
    const std::uint32_t* CellBegin = nullptr;
    const std::uint32_t* Cell = nullptr;
    int C0, R0, C1, R1;
    if (CellRange(X, Y, X, Y, C0, R0, C1, R1)) {
      const std::size_t K = std::size_t(R0) * std::size_t(FCols) + std::size_t(C0);
      CellBegin = FItems.data() + FStart[K];
      Cell = FItems.data() + FStart[K + 1];
    }
    const std::uint32_t* EverBegin = FEverywhere.data();
    const std::uint32_t* Ever = EverBegin + FEverywhere.size();
    TCanvas& C = S.Canvas();
    bool Mismatch = false;
    while (Cell != CellBegin || Ever != EverBegin) {
      std::uint32_t I;
      if (Ever == EverBegin || (Cell != CellBegin && Cell[-1] > Ever[-1]))
        I = *--Cell;
      else
        I = *--Ever;
      if (!Near(I)) continue;
      TMyShape* T = S.Shapes[I].get();
      if (T != FBoxes[I].Shape) {
        Mismatch = true;
        break;
      }
      if (T && !T->IsGrouped() && T->ContainsPoint(C, P)) return T;
    }
    if (!Mismatch || Attempt > 0) return nullptr;
    FStale = true;
  }
}

bool TShapeBoxIndex::TreeArea(TZiVAD& S, const TArrMyShape& Shapes, bool Remeasure, TRect& Out) {
  if (Remeasure)
    FStale = true;
  else
    Ensure(S);
  if (FBoxes.size() != S.Shapes.size()) return false;
  double L = std::numeric_limits<double>::infinity(), T = L, R = -L, B = -L;
  for (TMyShape* Shape : Shapes) {
    const TMyShape* Top = S.TopLevelShape(Shape);
    if (!Top) return false;
    const int I = Top->ShapeIndex;
    if (I < 0 || std::size_t(I) >= S.Shapes.size() || S.Shapes[std::size_t(I)].get() != Top)
      return false;
    if (Remeasure) Measure(S, std::size_t(I));
    const TShapeBox& E = FBoxes[std::size_t(I)];
    if (!E.Top || E.Unbounded || !(E.L <= E.R) || !Finite(E.L, E.T, E.R, E.B)) return false;
    L = std::min(L, E.L), T = std::min(T, E.T), R = std::max(R, E.R), B = std::max(B, E.B);
    if (E.TL <= E.TR) {
      if (!Finite(E.TL, E.TT, E.TR, E.TB)) return false;
      L = std::min(L, E.TL), T = std::min(T, E.TT), R = std::max(R, E.TR), B = std::max(B, E.TB);
    }
  }
  if (!(L <= R)) return false;
  // The cull takes a box as meeting a pixel column X when L < X + 1 and R >= X.
  constexpr double Limit = 1e9;
  if (L < -Limit || T < -Limit || R > Limit || B > Limit) return false;
  Out = Rect(int(std::floor(L)) - 1, int(std::floor(T)) - 1, int(std::ceil(R)) + 2,
             int(std::ceil(B)) + 2);
  return true;
}

}  // namespace cad::detail

namespace cad {

// =============================================================================================
// TZiVAD - the index contract and the hit test
// =============================================================================================

void TZiVAD::ShapesChanged() { detail::ScratchOf(*this).BoxIndex.MarkStale(); }

TMyShape* TZiVAD::TopShapeAt(TPoint P) {
  return detail::ScratchOf(*this).BoxIndex.TopHit(*this, P);
}

}  // namespace cad
