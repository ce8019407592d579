// Scan conversion: polygons by fill rule, 1-pixel lines and ellipses, span arithmetic.
#include "Raster.h"

#include <algorithm>
#include <climits>

namespace platform::raster {

// ---------------------------------------------------------------------------------------------
// Spans
// ---------------------------------------------------------------------------------------------

void Normalize(Spans& S) {
  if (S.empty()) return;
  if (!std::is_sorted(S.begin(), S.end(), [](const Span& A, const Span& B) {
        return A.Y < B.Y || (A.Y == B.Y && A.X0 < B.X0);
      })) {
    std::sort(S.begin(), S.end(), [](const Span& A, const Span& B) {
      return A.Y < B.Y || (A.Y == B.Y && A.X0 < B.X0);
    });
  }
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
    E.push_back({X0, Y0, Y1, (X1 - X0) / (Y1 - Y0), 1});
  } else {
    E.push_back({X1, Y1, Y0, (X0 - X1) / (Y0 - Y1), -1});
  }
}

void AddPolygon(Edges& E, const TPoint* P, int N) {
  if (N < 2) return;
  for (int i = 0; i < N; ++i) {
    const TPoint& A = P[i];
    const TPoint& B = P[(i + 1) % N];
    AddEdge(E, A.X, A.Y, B.X, B.Y);
  }
}

void AddPolygon(Edges& E, const QPointF* P, int N) {
  if (N < 2) return;
  for (int i = 0; i < N; ++i) {
    const QPointF& A = P[i];
    const QPointF& B = P[(i + 1) % N];
    AddEdge(E, A.x(), A.y(), B.x(), B.y());
  }
}

void Rasterize(const Edges& E, TPolyFillMode Mode, int Y0, int Y1, Spans& Out, int XLo, int XHi) {
  Out.clear();
  if (E.empty()) return;
  double MinY = E[0].Y0, MaxY = E[0].Y1;
  for (const Edge& Ed : E) {
    MinY = std::min(MinY, Ed.Y0);
    MaxY = std::max(MaxY, Ed.Y1);
  }
  // Rows whose centre can meet an edge.
  Y0 = std::max({Y0, -CoordLimit, int(std::max(std::floor(MinY - 0.5), -2e9))});
  Y1 = std::min({Y1, CoordLimit, int(std::min(std::ceil(MaxY), 2e9))});
  XLo = std::max(XLo, -CoordLimit);
  XHi = std::min(XHi, CoordLimit);
  if (Y0 >= Y1 || XLo >= XHi) return;

  // Working lists kept per thread: filling a shape should not allocate.
  thread_local std::vector<const Edge*> Sorted, Active;
  thread_local std::vector<std::pair<int, int>> Cross;  // (start column, direction)
  Sorted.clear();
  Active.clear();
  for (const Edge& Ed : E) {
    // Edges that end above the first row never become active.
    if (Ed.Y1 > Y0 + 0.5) Sorted.push_back(&Ed);
  }
  std::sort(Sorted.begin(), Sorted.end(), [](const Edge* A, const Edge* B) { return A->Y0 < B->Y0; });
  std::size_t Next = 0;
  for (int Y = Y0; Y < Y1; ++Y) {
    const double YC = Y + 0.5;
    while (Next < Sorted.size() && Sorted[Next]->Y0 <= YC) Active.push_back(Sorted[Next++]);
    Active.erase(std::remove_if(Active.begin(), Active.end(), [YC](const Edge* Ed) { return Ed->Y1 <= YC; }),
                 Active.end());
    if (Active.empty()) {
      if (Next == Sorted.size()) break;
      continue;
    }
    Cross.clear();
    for (const Edge* Ed : Active) {
      if (Ed->Y0 <= YC && YC < Ed->Y1) Cross.emplace_back(CrossingStart(*Ed, YC), Ed->Dir);
    }
    std::sort(Cross.begin(), Cross.end());
    int Wind = 0;
    bool Inside = false;
    int Start = 0;
    for (std::size_t i = 0; i < Cross.size();) {
      const int X = Cross[i].first;
      // Every crossing at the same column counts before the state is read, as in Contains.
      while (i < Cross.size() && Cross[i].first == X) Wind += Cross[i++].second;
      const bool Now = Mode == TPolyFillMode::ALTERNATE ? (Wind & 1) != 0 : Wind != 0;
      if (Now && !Inside) Start = X;
      if (!Now && Inside) {
        const int A = std::max(Start, XLo), B = std::min(X, XHi);
        if (A < B) {
          if (!Out.empty() && Out.back().Y == Y && Out.back().X1 == A) {
            Out.back().X1 = B;
          } else {
            Out.push_back({Y, A, B});
          }
        }
      }
      Inside = Now;
    }
  }
}

void ConvexSpans(const QPointF* P, int N, const TRect& Window, Spans& Out) {
  if (N < 3 || N > 8) return;
  Edge E[8];
  int NE = 0;
  double MinX = P[0].x(), MaxX = MinX, MinY = P[0].y(), MaxY = MinY;
  for (int i = 0; i < N; ++i) {
    const QPointF& A = P[i];
    const QPointF& B = P[(i + 1) % N];
    if (!std::isfinite(A.x()) || !std::isfinite(A.y())) return;
    MinX = std::min(MinX, A.x());
    MaxX = std::max(MaxX, A.x());
    MinY = std::min(MinY, A.y());
    MaxY = std::max(MaxY, A.y());
    if (A.y() == B.y()) continue;  // horizontal edges cross no row centre
    if (A.y() < B.y()) {
      E[NE++] = {A.x(), A.y(), B.y(), (B.x() - A.x()) / (B.y() - A.y()), 1};
    } else {
      E[NE++] = {B.x(), B.y(), A.y(), (A.x() - B.x()) / (A.y() - B.y()), -1};
    }
  }
  const int XLo = std::max(Window.Left, -CoordLimit), XHi = std::min(Window.Right, CoordLimit);
  // Columns: every crossing starts within ceil(MinX - 0.5) .. ceil(MaxX - 0.5).
  if (NE < 2 || MaxX - 0.5 <= XLo || MinX - 0.5 >= XHi) return;
  // Rows whose centre lies in [MinY, MaxY).
  const int Y0 = std::max({Window.Top, -CoordLimit, int(std::max(std::ceil(MinY - 0.5), -2e9))});
  const int Y1 = std::min({Window.Bottom, CoordLimit, int(std::min(std::ceil(MaxY - 0.5), 2e9))});
  for (int Y = Y0; Y < Y1; ++Y) {
    const double YC = Y + 0.5;
    int Lo = INT_MAX, Hi = INT_MIN;
    for (int k = 0; k < NE; ++k) {
      if (E[k].Y0 <= YC && YC < E[k].Y1) {
        const int X = CrossingStart(E[k], YC);
        Lo = std::min(Lo, X);
        Hi = std::max(Hi, X);
      }
    }
    const int A = std::max(Lo, XLo), B = std::min(Hi, XHi);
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
    case TPenStyle::psDash: D.Pattern = DashPattern; D.Count = 2; break;
    case TPenStyle::psDot: D.Pattern = DotPattern; D.Count = 2; break;
    case TPenStyle::psDashDot: D.Pattern = DashDotPattern; D.Count = 4; break;
    case TPenStyle::psDashDotDot: D.Pattern = DashDotDotPattern; D.Count = 6; break;
    default: return;
  }
  for (int i = 0; i < D.Count; ++i) D.Total += D.Pattern[i];
}

void GeometricDashFor(TPenStyle Style, DashState& D) {
  D = DashState{};
  switch (Style) {
    case TPenStyle::psDash: D.Pattern = GeoDashPattern; D.Count = 2; break;
    case TPenStyle::psDot: D.Pattern = GeoDotPattern; D.Count = 2; break;
    case TPenStyle::psDashDot: D.Pattern = GeoDashDotPattern; D.Count = 4; break;
    case TPenStyle::psDashDotDot: D.Pattern = GeoDashDotDotPattern; D.Count = 6; break;
    default: return;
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
  const long long DX = (long long)B.X - A.X, DY = (long long)B.Y - A.Y;
  const long long ADX = std::llabs(DX), ADY = std::llabs(DY);
  const long long N = std::max(ADX, ADY);  // pixels drawn: the end point is left out
  if (N == 0) return;
  const bool XMajor = ADX >= ADY;
  const long long Major0 = XMajor ? A.X : A.Y, Minor0 = XMajor ? A.Y : A.X;
  const int SMajor = (XMajor ? DX : DY) < 0 ? -1 : 1;
  const int SMinor = (XMajor ? DY : DX) < 0 ? -1 : 1;
  const long long AMajor = XMajor ? ADX : ADY, AMinor = XMajor ? ADY : ADX;
  const long long Lo = XMajor ? Window.Left : Window.Top, Hi = XMajor ? Window.Right : Window.Bottom;
  const long long MinorLo = XMajor ? Window.Top : Window.Left, MinorHi = XMajor ? Window.Bottom : Window.Right;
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
  for (long long K = K0; K < K1; ++K) {
    // Minor offset: K * AMinor / AMajor rounded to nearest, halves up.
    const auto M = (long long)(((Wide)2 * K * AMinor + AMajor) / ((Wide)2 * AMajor));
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
  auto Clamp = [](long long V) { return int(std::clamp<long long>(V, -CoordLimit * 4LL, CoordLimit * 4LL)); };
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
  auto Rnd = [](double V) { return (long long)std::floor(V + 0.5); };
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
