// Free geometry functions between logical float points and device pixels.
#pragma once

#include "cad/Types.h"

namespace cad {

// --- construction and conversion ---
[[nodiscard]] TMyPoint MyPoint(Single X, Single Y);
[[nodiscard]] TPoint RoundPoint(TMyPoint P);
[[nodiscard]] TMyPoint ToMyPoint(TPoint P);
[[nodiscard]] TRect RoundMyRect(const TMyRect& R);
[[nodiscard]] TRect RectOfPoints(TPoint A, TPoint B);
[[nodiscard]] TRect InflatedRect(const TRect& R, int D);

// --- deltas and distance (second argument minus the first) ---
void PointOffset(TPoint A, TPoint B, int& DX, int& DY);
void PointOffsetF(TPoint A, TPoint B, Single& DX, Single& DY);
void MyPointOffset(TMyPoint A, TMyPoint B, Single& DX, Single& DY);
[[nodiscard]] int PointDistance(TMyPoint A, TMyPoint B);

// --- rotation and angles ---
[[nodiscard]] TMyPoint RotatePoint(TMyPoint P, TMyPoint C, Single Angle);
void NormalizeAngle(Single& A);

// --- side-of-centre tests (P shifted by +2 before the comparison) ---
[[nodiscard]] bool IsUpperLeftOf(TMyPoint C, TMyPoint P);
[[nodiscard]] bool IsLowerLeftOf(TMyPoint C, TMyPoint P);
[[nodiscard]] bool IsUpperRightOf(TMyPoint C, TMyPoint P);
[[nodiscard]] bool IsLowerRightOf(TMyPoint C, TMyPoint P);
[[nodiscard]] int SideSignX(TMyPoint P, TMyPoint A);
[[nodiscard]] int SideSignY(TMyPoint P, TMyPoint A);

// --- point arrays ---
bool AppendMyPoint(TMyPoint P, TArrMyPoint& A);
bool InsertMyPoint(TMyPoint P, int Index, TArrMyPoint& A);
void DeleteMyPoint(int Index, TArrMyPoint& A);
[[nodiscard]] bool IsPointIndex(int Index, const TArrMyPoint& A);
[[nodiscard]] TMyRect MyPointsBounds(const TArrMyPoint& A);
void OffsetMyRect(TMyRect& R, Extended DX, Extended DY);

// --- axis-parallel step lists ---
void OrthogonalSteps(TMyPoint A, TMyPoint B, TArrDirAndPoints& Steps, Byte First);

}  // namespace cad
