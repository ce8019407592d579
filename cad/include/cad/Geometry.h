// Free geometry functions between logical float points and device pixels.
#pragma once

#include "cad/Types.h"

namespace cad {

// --- construction and conversion ---
// A logical point from its two coordinates.
[[nodiscard]] TMyPoint MyPoint(Single X, Single Y);
// The nearest device pixel of a logical point (ties to even).
[[nodiscard]] TPoint RoundPoint(TMyPoint P);
// A device pixel as a logical point.
[[nodiscard]] TMyPoint ToMyPoint(TPoint P);
// A logical box rounded to device pixels.
[[nodiscard]] TRect RoundMyRect(const TMyRect& R);
// The box spanned by two device points, normalized.
[[nodiscard]] TRect RectOfPoints(TPoint A, TPoint B);
// R grown by D pixels on every side; R itself when that leaves the int range.
[[nodiscard]] TRect InflatedRect(const TRect& R, int D);

// --- deltas and distance (second argument minus the first) ---
// The device offset from A to B.
void PointOffset(TPoint A, TPoint B, int& DX, int& DY);
// The device offset from A to B, as floats.
void PointOffsetF(TPoint A, TPoint B, Single& DX, Single& DY);
// The logical offset from A to B.
void MyPointOffset(TMyPoint A, TMyPoint B, Single& DX, Single& DY);
// The distance from A to B, rounded to whole units.
[[nodiscard]] int PointDistance(TMyPoint A, TMyPoint B);

// --- rotation and angles ---
// P turned about C by Angle radians.
[[nodiscard]] TMyPoint RotatePoint(TMyPoint P, TMyPoint C, Single Angle);
// Takes whole turns off an angle in radians, into -2π..2π.
void NormalizeAngle(Single& A);

// --- side-of-centre tests (P shifted by +2 before the comparison) ---
// True when P, shifted by 2 on both axes, lies above and left of C.
[[nodiscard]] bool IsUpperLeftOf(TMyPoint C, TMyPoint P);
// True when P, shifted by 2 on both axes, lies below and left of C.
[[nodiscard]] bool IsLowerLeftOf(TMyPoint C, TMyPoint P);
// True when P, shifted by 2 on both axes, lies above and right of C.
[[nodiscard]] bool IsUpperRightOf(TMyPoint C, TMyPoint P);
// True when P, shifted by 2 on both axes, lies below and right of C.
[[nodiscard]] bool IsLowerRightOf(TMyPoint C, TMyPoint P);
// 1 when P lies right of A, else -1.
[[nodiscard]] int SideSignX(TMyPoint P, TMyPoint A);
// 1 when P lies below A, else -1.
[[nodiscard]] int SideSignY(TMyPoint P, TMyPoint A);

// --- point arrays ---
// Appends P to A; false when A cannot grow.
bool AppendMyPoint(TMyPoint P, TArrMyPoint& A);
// Inserts P at Index of A; false for an index outside the array.
bool InsertMyPoint(TMyPoint P, int Index, TArrMyPoint& A);
// Removes the point at Index of A; nothing for an index outside it.
void DeleteMyPoint(int Index, TArrMyPoint& A);
// True when Index names a point of A.
[[nodiscard]] bool IsPointIndex(int Index, const TArrMyPoint& A);
// The box of the points of A.
[[nodiscard]] TMyRect MyPointsBounds(const TArrMyPoint& A);
// Moves R by (DX, DY).
void OffsetMyRect(TMyRect& R, Extended DX, Extended DY);

// --- axis-parallel step lists ---
// The axis-parallel steps from A to B: horizontal first for First 1, 3 or 4, vertical first for 0
// or 2.
void OrthogonalSteps(TMyPoint A, TMyPoint B, TArrDirAndPoints& Steps, Byte First);

}  // namespace cad
