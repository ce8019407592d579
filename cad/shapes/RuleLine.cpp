// TMyRuleLine: a dimension line. The line with its arrowheads, a tick across each end, and the
// measured length (or the host's text) written along it, never upside down.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/ShapeKinds.h"
#include "cad/Surface.h"
#include "shapes/ShapesPriv.h"

namespace cad {

namespace {

constexpr Extended Pi = std::numbers::pi_v<Extended>;

// Direction of the vector A->B in [0, 2*Pi), clockwise on the screen from +X; coincident points
// point down.
Extended Direction(TMyPoint A, TMyPoint B) {
  const Extended Q = B.X == A.X ? Pi / 2 : std::atan((Extended(B.Y) - A.Y) / (Extended(B.X) - A.X));
  if (A.X <= B.X && A.Y <= B.Y) return Q;
  if (A.X > B.X && A.Y <= B.Y) return Q + Pi;
  if (A.X > B.X && A.Y > B.Y) return std::fabs(Q) + Pi;
  return 2 * Pi - std::fabs(Q);
}

}  // namespace

TMyRuleLine::TMyRuleLine(TZiVAD* ACAD) : TMyLine(ACAD) {
  Font().SetSize(8);
  FArrowAngle = 10;
  FArrowLength = 20;
  FArrowStyle = TArrowStyle::ADouble;
  FUserInfo.clear();
  FShowUserInfo = false;
  FTickStyle = TTickStyle::tsLine;
}

void TMyRuleLine::AssignShape(const TMyShape& Source) {
  TMyLine::AssignShape(Source);
  // All three settings: the journal keeps its snapshots as copies, and an undo must bring back
  // what was shown.
  if (const auto* R = ShapeCast<TMyRuleLine>(&Source); R && R != this) {
    FUserInfo = R->FUserInfo;
    FShowUserInfo = R->FShowUserInfo;
    FTickStyle = R->FTickStyle;
  }
}

void TMyRuleLine::Draw(TCanvas& Canvas) {
  const int N = PointCount();
  if (N < 2) return;
  const Double Z = Zoom();
  // 1. The line: segments, then filled arrowheads in the pen colour.
  PrepareCanvas(Canvas);
  bool Selected = false;
  const auto Old = SelectGeometricPen(Canvas, FPen.Style(), FPen.Width(), FPen.Color(), Selected);
  for (int i = 0; i + 1 < N; ++i) DrawSegment(Canvas, ZoomedPoint(i), ZoomedPoint(i + 1));
  PrepareArrowCanvas(Canvas);
  if (FArrowStyle == TArrowStyle::ALeft || FArrowStyle == TArrowStyle::ADouble)
    DrawArrowHead(Canvas, ZoomedPoint(N - 1), ZoomedPoint(N - 2));
  if (FArrowStyle == TArrowStyle::ARight || FArrowStyle == TArrowStyle::ADouble)
    DrawArrowHead(Canvas, ZoomedPoint(0), ZoomedPoint(1));

  // 2. The direction of the first segment is the shape's angle; no point turns.
  const TMyPoint A = ZoomedPoint(0), B = ZoomedPoint(1);
  Extended T = Direction(A, B);
  Single Stored = Single(T);
  NormalizeAngle(Stored);
  FAngle = Stored;
  // 3. Text pointing left would read upside down: it is turned half a turn.
  if (T > Pi / 2 && T < 3 * Pi / 2) T += Pi;
  // 4. The line laid horizontal about the centre.
  const TMyPoint C = GetZoomedCentre();
  const auto Th = Single(T);
  const TMyPoint A1 = RotatePoint(A, C, -Th), B1 = RotatePoint(B, C, -Th);
  // 5. A tick 20 pixels long across each end, at every zoom.
  if (FTickStyle == TTickStyle::tsLine) {
    for (const TMyPoint E : {A1, B1}) {
      const TMyPoint Top{Single(Round(E.X)), Single(Round(E.Y - 10))};
      const TMyPoint Bottom{Single(Round(E.X)), Single(Round(E.Y + 10))};
      const TPoint P = RoundPoint(RotatePoint(Top, C, Th));
      const TPoint Q = RoundPoint(RotatePoint(Bottom, C, Th));
      Canvas.MoveTo(P.X, P.Y);
      Canvas.LineTo(Q.X, Q.Y);
    }
  }
  // 6. The text: the host's, or the length in the surface's unit.
  String Text;
  if (FShowUserInfo) {
    Text = FUserInfo;
  } else {
    MeasureText(RoundPoint(A1), RoundPoint(B1), Text);
    SetInfo(Text);
  }
  // 7., 8. Centred along the line, its lower edge 3 pixels above it, turned with it.
  const TPoint E = RotatedTextExtent(Canvas, Text, Z, Double(Th), FontLook());
  const int L = PointDistance(A1, B1);
  const TMyPoint Ref{Single(std::min(A1.X, B1.X) + (Extended(L) - E.X) / 2),
                     Single(Extended(A1.Y) - E.Y - 3)};
  const TPoint P = RoundPoint(RotatePoint(Ref, C, Th));
  DrawRotatedText(Canvas, P.X, P.Y, Text, FontLook(), Double(Th), Z);
  // 9.
  if (Selected) Canvas.RestoreGeometricPen(Old);
}

}  // namespace cad
