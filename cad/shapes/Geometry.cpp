// Free geometry functions between logical float points and device pixels.
#include "cad/Geometry.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace cad {

namespace {

constexpr Extended TwoPi = 6.283185307179586477L;

// Rounds an extended value to an int, ties to even, without leaving the double detour that
// Round would take (a value just off .5 must not become exactly .5). Values beyond the int range
// saturate and NaN gives 0, so hostile coordinates cannot make the conversion undefined.
int RoundExtended(Extended V) {
  if (std::isnan(V)) return 0;
  const Extended R = std::nearbyint(V);  // the default rounding mode: to nearest, ties to even
  if (R >= Extended(INT_MAX)) return INT_MAX;
  if (R <= Extended(INT_MIN)) return INT_MIN;
  return int(R);
}

int ClampToInt(std::int64_t V) {
  if (V > INT_MAX) return INT_MAX;
  if (V < INT_MIN) return INT_MIN;
  return int(V);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and conversion
// ---------------------------------------------------------------------------------------------

TMyPoint MyPoint(Single X, Single Y) { return TMyPoint{X, Y}; }

TPoint RoundPoint(TMyPoint P) { return TPoint{Round(P.X), Round(P.Y)}; }

TMyPoint ToMyPoint(TPoint P) { return TMyPoint{Single(P.X), Single(P.Y)}; }

TRect RoundMyRect(const TMyRect& R) {
  return TRect{Round(R.Left), Round(R.Top), Round(R.Right), Round(R.Bottom)};
}

TRect RectOfPoints(TPoint A, TPoint B) {
  return TRect{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

TRect InflatedRect(const TRect& R, int D) {
  // Growing past the int range is the one way inflating can fail; R then stays as it was.
  const std::int64_t L = std::int64_t(R.Left) - D, T = std::int64_t(R.Top) - D;
  const std::int64_t Rt = std::int64_t(R.Right) + D, B = std::int64_t(R.Bottom) + D;
  if (L != ClampToInt(L) || T != ClampToInt(T) || Rt != ClampToInt(Rt) || B != ClampToInt(B))
    return R;
  return TRect{int(L), int(T), int(Rt), int(B)};
}

// ---------------------------------------------------------------------------------------------
// Deltas and distance
// ---------------------------------------------------------------------------------------------

void PointOffset(TPoint A, TPoint B, int& DX, int& DY) {
  // Wrap-around instead of signed overflow for coordinates at the ends of the int range.
  DX = int(std::uint32_t(B.X) - std::uint32_t(A.X));
  DY = int(std::uint32_t(B.Y) - std::uint32_t(A.Y));
}

void PointOffsetF(TPoint A, TPoint B, Single& DX, Single& DY) {
  DX = Single(std::int64_t(B.X) - A.X);
  DY = Single(std::int64_t(B.Y) - A.Y);
}

void MyPointOffset(TMyPoint A, TMyPoint B, Single& DX, Single& DY) {
  DX = B.X - A.X;
  DY = B.Y - A.Y;
}

int PointDistance(TMyPoint A, TMyPoint B) {
  const Extended DX = Extended(A.X) - B.X;
  const Extended DY = Extended(A.Y) - B.Y;
  return RoundExtended(std::sqrt(DX * DX + DY * DY));
}

// ---------------------------------------------------------------------------------------------
// Rotation and angles
// ---------------------------------------------------------------------------------------------

TMyPoint RotatePoint(TMyPoint P, TMyPoint C, Single Angle) {
  const Extended Co = std::cos(Extended(Angle));
  const Extended Si = std::sin(Extended(Angle));
  const Extended DX = Extended(P.X) - C.X;
  const Extended DY = Extended(P.Y) - C.Y;
  return TMyPoint{Single(C.X + Co * DX - Si * DY), Single(C.Y + Si * DX + Co * DY)};
}

void NormalizeAngle(Single& A) {
  if (std::isinf(A)) {
    A = 0;  // no direction to keep, and stepping by 2*Pi would never end
    return;
  }
  // Whole turns come off one at a time, each rounded to Single. Far out a turn is lost in that
  // rounding and the value would stay put for ever: only there is the rest taken at once.
  const auto Step = [](Single V, Extended Turn) {
    const Single Next = Single(V + Turn);
    return Next != V ? Next : Single(std::fmod(Extended(V), TwoPi));
  };
  if (A > TwoPi) {
    do {
      A = Step(A, -TwoPi);
    } while (!(A < TwoPi));
  }
  if (A < -TwoPi) {
    do {
      A = Step(A, TwoPi);
    } while (!(A > -TwoPi));
  }
}

// ---------------------------------------------------------------------------------------------
// Side-of-centre tests
// ---------------------------------------------------------------------------------------------

bool IsUpperLeftOf(TMyPoint C, TMyPoint P) {
  const Single X = P.X + 2, Y = P.Y + 2;
  return X <= C.X && Y <= C.Y;
}

bool IsLowerLeftOf(TMyPoint C, TMyPoint P) {
  const Single X = P.X + 2, Y = P.Y + 2;
  return X <= C.X && Y >= C.Y;
}

bool IsUpperRightOf(TMyPoint C, TMyPoint P) {
  const Single X = P.X + 2, Y = P.Y + 2;
  return X >= C.X && Y <= C.Y;
}

bool IsLowerRightOf(TMyPoint C, TMyPoint P) {
  const Single X = P.X + 2, Y = P.Y + 2;
  return X >= C.X && Y >= C.Y;
}

int SideSignX(TMyPoint P, TMyPoint A) { return P.X > A.X ? 1 : -1; }

int SideSignY(TMyPoint P, TMyPoint A) { return P.Y > A.Y ? 1 : -1; }

// ---------------------------------------------------------------------------------------------
// Point arrays
// ---------------------------------------------------------------------------------------------

bool AppendMyPoint(TMyPoint P, TArrMyPoint& A) {
  try {
    A.push_back(P);  // strong guarantee: a failed growth leaves A as it was
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

bool InsertMyPoint(TMyPoint P, int Index, TArrMyPoint& A) {
  if (!IsPointIndex(Index, A)) return false;
  try {
    A.reserve(A.size() + 1);  // grow first, so the insert below cannot fail half-way
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  A.insert(A.begin() + Index, P);
  return true;
}

void DeleteMyPoint(int Index, TArrMyPoint& A) {
  if (!IsPointIndex(Index, A)) return;
  A.erase(A.begin() + Index);
}

bool IsPointIndex(int Index, const TArrMyPoint& A) {
  return Index >= 0 && std::size_t(Index) < A.size();
}

TMyRect MyPointsBounds(const TArrMyPoint& A) {
  TMyRect R;
  if (A.empty()) return R;  // callers always pass points; an empty array stays harmless
  R = TMyRect{A[0].X, A[0].Y, A[0].X, A[0].Y};
  for (const TMyPoint& P : A) {
    if (P.X < R.Left) R.Left = P.X;
    if (P.X > R.Right) R.Right = P.X;
    if (P.Y < R.Top) R.Top = P.Y;
    if (P.Y > R.Bottom) R.Bottom = P.Y;
  }
  return R;
}

void OffsetMyRect(TMyRect& R, Extended DX, Extended DY) {
  R.Left = Single(R.Left + DX);
  R.Right = Single(R.Right + DX);
  R.Top = Single(R.Top + DY);
  R.Bottom = Single(R.Bottom + DY);
}

// ---------------------------------------------------------------------------------------------
// Axis-parallel step lists
// ---------------------------------------------------------------------------------------------

void OrthogonalSteps(TMyPoint A, TMyPoint B, TArrDirAndPoints& Steps, Byte First) {
  Steps.clear();
  auto Horizontal = [&](TMyPoint End) {
    if (B.X != A.X) Steps.push_back(TDirAndPoint{Byte(B.X > A.X ? 2 : 0), End});
  };
  auto Vertical = [&](TMyPoint End) {
    if (B.Y != A.Y) Steps.push_back(TDirAndPoint{Byte(B.Y > A.Y ? 1 : 3), End});
  };
  switch (First) {
    case 1:
    case 3:
    case 4:
      Horizontal(TMyPoint{B.X, A.Y});
      Vertical(B);
      break;
    case 0:
    case 2:
      Vertical(TMyPoint{A.X, B.Y});
      Horizontal(B);
      break;
    default:
      break;
  }
}

}  // namespace cad
