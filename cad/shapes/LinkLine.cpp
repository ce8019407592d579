// TMyLinkLine, TMyLinkPoint and TMyLineLinkLine: connector lines between the anchors of shapes
// (their creation, handles, reshaping, tidying and drawing with hops), link points and junctions.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/ShapeKinds.h"
#include "cad/Surface.h"
#include "shapes/ShapesPriv.h"

namespace cad {

namespace {

// The hot-square rule in 64 bits (right and bottom edges outside).
bool InHotSquare(TPoint P, TPoint M, int S) {
  // M is widened before S is added or taken, because a point rounded near the int limits would
  // overflow there. With M.X = 100 and S = 4, the hit columns are 96 to 103.
  const long long X = M.X, Y = M.Y;
  return X - S <= P.X && P.X < X + S && Y - S <= P.Y && P.Y < Y + S;
}

TMyPoint Plus(TMyPoint P, Double DX, Double DY) {
  return TMyPoint{Single(P.X + DX), Single(P.Y + DY)};
}

void DrawPolyline(TCanvas& Canvas, const TArrMyPoint& Pts) {
  if (Pts.size() < 2) return;
  const TPoint A = RoundPoint(Pts.front());
  Canvas.MoveTo(A.X, A.Y);
  for (std::size_t I = 1; I < Pts.size(); ++I) {
    const TPoint B = RoundPoint(Pts[I]);
    Canvas.LineTo(B.X, B.Y);
  }
}

// The upper half circle of radius H about (X, Y), from its left end over the top to its right.
void DrawHop(TCanvas& Canvas, Double X, Double Y, int H) {
  constexpr int Steps = 16;
  Canvas.MoveTo(Round(X - H), Round(Y));
  for (int K = 1; K <= Steps; ++K) {
    // The angle falls from pi towards 0, and sin is subtracted because device Y grows downwards.
    // At K = 8 the angle is pi/2, which gives the top of the hop at (X, Y - H).
    const Double T = std::numbers::pi * (1.0 - Double(K) / Steps);
    Canvas.LineTo(Round(X + H * std::cos(T)), Round(Y - H * std::sin(T)));
  }
}

}  // namespace

// =============================================================================================
// TMyLinkLine - construction, copying, style
// =============================================================================================

TMyLinkLine::TMyLinkLine(TZiVAD* ACAD) : TMyLine(ACAD) {
  FIsLinkLine = true;
  if (Surface) FLinkLineDrawStyle = Surface->LinkLineDrawStyle();
}

// The attachments are copied as shape indexes, not pointers, so the copy looks them up on its own
// Surface. A source that is not a link line leaves this line's ends and style as they were.
void TMyLinkLine::AssignShape(const TMyShape& Source) {
  TMyLine::AssignShape(Source);
  if (const auto* L = ShapeCast<TMyLinkLine>(&Source); L && L != this) {
    EndShapeIndex = L->EndShapeIndex;
    EndAnchor = L->EndAnchor;
    FLinkLineDrawStyle = L->FLinkLineDrawStyle;
    StartShapeIndex = L->StartShapeIndex;
    StartAnchor = L->StartAnchor;
  }
}

// Hops rise above the line itself, so the repaint margin has to cover their zoomed radius or they
// would leave traces. With HopSize 5 at zoom 2 the reach is at least 12 pixels.
TPaintReach TMyLinkLine::PaintReach(Double Z) const {
  TPaintReach R = TMyLine::PaintReach(Z);
  R.Pixels = std::max(R.Pixels, std::abs(double(HopSize)) * Z + 2);
  return R;
}

// Going free drops every bend and keeps the two ends. Going back to HV turns AutoRoute on again
// and routes the line afresh, so bends placed by hand do not survive a switch there and back.
// Values other than these two styles are ignored.
void TMyLinkLine::SetLinkLineDrawStyle(TLinkLineDrawStyle V) {
  if (V != TLinkLineDrawStyle::lldsHV && V != TLinkLineDrawStyle::lldsFree) return;
  if (V == FLinkLineDrawStyle) return;
  FLinkLineDrawStyle = V;
  if (V == TLinkLineDrawStyle::lldsFree) {
    if (PointCount() >= 2) Points = TArrMyPoint{Points.front(), Points.back()};
    return;
  }
  AutoRoute = true;
  if (PointCount() >= 2 && Surface) Surface->RouteWholeConnector(*this);
}

// =============================================================================================
// TMyLinkLine - ends and segments
// =============================================================================================

TMyShape* TMyLinkLine::StartShape() const {
  return Surface ? Surface->ShapeByIndex(StartShapeIndex) : nullptr;
}

TMyShape* TMyLinkLine::EndShape() const {
  return Surface ? Surface->ShapeByIndex(EndShapeIndex) : nullptr;
}

// The result is in zoomed coordinates. An end with no shape, or with an anchor index outside the
// shape's range, falls back to the line's own first point.
TMyPoint TMyLinkLine::StartAnchorPoint() const {
  const TMyShape* S = StartShape();
  if (S && StartAnchor >= 0 && StartAnchor < S->AnchorCount()) return S->ZoomedAnchor(StartAnchor);
  return ZoomedPoint(0);
}

TMyPoint TMyLinkLine::EndAnchorPoint() const {
  const TMyShape* S = EndShape();
  if (S && EndAnchor >= 0 && EndAnchor < S->AnchorCount()) return S->ZoomedAnchor(EndAnchor);
  return ZoomedPoint(PointCount() - 1);
}

// Returns 1 for a mostly horizontal segment and 2 for a mostly vertical one. Ties count as
// horizontal, and so does a segment of zero length.
int TMyLinkLine::SegmentAxis(TMyPoint A, TMyPoint B) {
  return std::fabs(Double(A.X) - B.X) >= std::fabs(Double(A.Y) - B.Y) ? 1 : 2;
}

// The midpoint is taken along the main axis alone, and the other coordinate comes from A, so the
// result depends on the order of the arguments for a slanted segment: (0,0) to (30,10) gives
// (15,0), not (15,5).
TMyPoint TMyLinkLine::SegmentMidpoint(TMyPoint A, TMyPoint B) {
  if (SegmentAxis(A, B) == 1) return TMyPoint{Single(A.X + (B.X - A.X) / 2), A.Y};
  return TMyPoint{A.X, Single(A.Y + (B.Y - A.Y) / 2)};
}

// =============================================================================================
// TMyLinkLine - tidying
// =============================================================================================

void TMyLinkLine::TidyPoints() {
  if (PointCount() < 2) return;
  for (std::size_t I = 1; I < Points.size();) {
    if (Points[I] == Points[I - 1]) {
      Points.erase(Points.begin() + std::ptrdiff_t(I));
    } else {
      ++I;
    }
  }
  const TMyShape* S = StartShape();
  const TMyShape* E = EndShape();
  const bool Both = S && E;
  // A short connector between two anchors is drawn as it is.
  if (Both && Points.size() <= 4) return;
  // The tolerance applies to stored coordinates, so it covers more device pixels as the zoom
  // grows.
  const auto Near = [](Single A, Single B) { return std::fabs(Double(A) - B) <= 10; };
  // Each erase gives the remaining points new neighbours, so the scan starts again from the front.
  // It ends because every repeat has removed one point.
  for (bool Found = true; Found;) {
    Found = false;
    for (std::size_t I = 1; I + 1 < Points.size(); ++I) {
      TMyPoint &A = Points[I - 1], &B = Points[I], &C = Points[I + 1];
      const bool Vertical = Near(A.X, B.X) && Near(B.X, C.X);
      const bool Horizontal = !Vertical && Near(A.Y, B.Y) && Near(B.Y, C.Y);
      if (!Vertical && !Horizontal) continue;
      // One outer point is snapped to the other so that the merged segment is exactly straight. In
      // the last triple of a line attached at its end, A gives way and the end stays on its
      // anchor; otherwise C takes A's coordinate. The write must come before the erase, since A, B
      // and C refer into Points.
      if (E && I + 2 == Points.size()) {
        (Vertical ? A.X : A.Y) = Vertical ? C.X : C.Y;
      } else {
        (Vertical ? C.X : C.Y) = Vertical ? A.X : A.Y;
      }
      Points.erase(Points.begin() + std::ptrdiff_t(I));
      Found = true;
      break;
    }
  }
  // With both ends attached, two points are left here only when a longer route has collapsed into
  // one segment, and the snapping may have pulled an end off its anchor.
  if (!Both || Points.size() > 2) return;
  if (StartAnchor < 0 || StartAnchor >= S->AnchorCount() || EndAnchor < 0 ||
      EndAnchor >= E->AnchorCount())
    return;
  const TMyPoint A = S->Anchors[std::size_t(StartAnchor)];
  const TMyPoint B = E->Anchors[std::size_t(EndAnchor)];
  // Anchors (0,0) and (100,6) can collapse to (0,6)-(100,6), which misses the first anchor. The
  // route is then rebuilt with a step halfway along the longer side: (0,0), (50,0), (50,6),
  // (100,6). Those four points pass the early return on the next call, so the result is stable.
  if (Points.front() == A && Points.back() == B) return;
  const Double W = std::fabs(Double(A.X) - B.X), H = std::fabs(Double(A.Y) - B.Y);
  if (W > H) {
    const auto Mx = Single(std::min(A.X, B.X) + W / 2);
    Points = {A, TMyPoint{Mx, A.Y}, TMyPoint{Mx, B.Y}, B};
  } else {
    const auto My = Single(std::min(A.Y, B.Y) + H / 2);
    Points = {A, TMyPoint{A.X, My}, TMyPoint{B.X, My}, B};
  }
}

// =============================================================================================
// TMyLinkLine - creation
// =============================================================================================

bool TMyLinkLine::CreateComplete(TMouseButton, TPoint) { return PointCount() > 1; }

TArrMyPoint TMyLinkLine::RubberBand(TPoint P1, TPoint P2) {
  // Over a lit anchor the band ends on the anchor itself, where the line will end.
  const TMyPoint Start = StartShape() ? StartAnchorPoint() : ToMyPoint(P1);
  const TMyPoint End = EndShape() ? EndAnchorPoint() : ToMyPoint(P2);
  if (FLinkLineDrawStyle == TLinkLineDrawStyle::lldsFree || !Surface)
    return TArrMyPoint{Start, End};
  // The route is read back from this line's own points, so showing the band in HV style also
  // changes the line, not just the canvas.
  Surface->RouteConnector(*this, StartShape(), Start, EndShape(), End, 4);
  TArrMyPoint Out;
  for (int I = 0; I < PointCount(); ++I) Out.push_back(ZoomedPoint(I));
  return Out;
}

void TMyLinkLine::DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2) {
  SetTraceCanvas(Canvas);
  DrawPolyline(Canvas, RubberBand(P1, P2));
}

void TMyLinkLine::EndCreate(TPoint DownPoint, TPoint UpPoint) {
  TMyShape::EndCreate(DownPoint, UpPoint);
  if (!Surface || Points.empty()) return;
  Surface->AttachLinkEnd(this, 1, ToMyPoint(UpPoint));
  // The click only has to be near an anchor, so the stored end is moved onto it exactly.
  if (StartShape()) SetZoomedPoint(0, StartAnchorPoint());
  if (EndShape()) {
    SetZoomedPoint(PointCount() - 1, EndAnchorPoint());
    return;
  }
  const Double Z = Zoom();
  // The segment search takes unzoomed coordinates, while the join takes zoomed ones. At zoom 2 a
  // release at (200,100) is searched for at (100,50). This is reached only when the end found no
  // shape to attach to.
  TMyPoint Q{Single(UpPoint.X / Z), Single(UpPoint.Y / Z)};
  TMyLinkLine* Other = nullptr;
  const int K = Surface->FindLinkSegmentAt(Q, Other, this);
  if (K >= 0 && Other && Other != this) Surface->JoinLinkLine(this, ToZoomed(Q), K, Other);
}

// =============================================================================================
// TMyLinkLine - handles and reshaping
// =============================================================================================

int TMyLinkLine::HotPointAt(TPoint P) {
  HotIndex = -1;
  if (!Surface || Surface->ShapeTool() == TDrawTool::SpRotateSelecting) return HotIndex;
  const int S = Surface->HotSize();
  const int N = PointCount();
  for (int I = 0; I < N; ++I)
    if (InHotSquare(P, RoundPoint(ZoomedPoint(I)), S)) HotIndex = I;
  // A free polyline has no segment handles: only its points are hot.
  if (FLinkLineDrawStyle == TLinkLineDrawStyle::lldsFree) return HotIndex;
  for (int I = 0; I + 1 < N; ++I) {
    const TMyPoint M = SegmentMidpoint(ZoomedPoint(I), ZoomedPoint(I + 1));
    if (InHotSquare(P, RoundPoint(M), S)) HotIndex = N + I;
  }
  return HotIndex;
}

TCursor TMyLinkLine::CursorAt(int X, int Y) {
  // HotPointAt writes HotIndex, so it is put back to keep a mere cursor query from changing the
  // handle in use.
  const int Saved = HotIndex;
  const int H = HotPointAt(TPoint{X, Y});
  HotIndex = Saved;
  const int N = PointCount();
  if (H < 0) return crCross;
  if (H < N) return crSizeAll;
  const int S = H - N;
  // A segment moves across its own direction, so a horizontal one shows the north-south cursor.
  return SegmentAxis(ZoomedPoint(S), ZoomedPoint(S + 1)) == 1 ? crSizeNS : crSizeWE;
}

// Works on a zoomed copy and changes nothing in the line, which lets the drag preview and the
// final move share the same geometry. H is a HotIndex code.
TArrMyPoint TMyLinkLine::ReshapedPoints(int H, Double DX, Double DY) const {
  TArrMyPoint Pts;
  const int N = PointCount();
  for (int I = 0; I < N; ++I) Pts.push_back(ZoomedPoint(I));
  if (H < 0 || N < 2) return Pts;
  const bool StartOn = StartShape() != nullptr, EndOn = EndShape() != nullptr;
  // The two copies start as a segment of zero length. The drag moves one and leaves the other,
  // which opens a new step while the attached end keeps its place.
  const auto InsertTwice = [&Pts](int After, TMyPoint M) {
    Pts.insert(Pts.begin() + After + 1, 2, M);
  };
  if (H < N) {
    int K = H;
    // The two inserted points push the dragged one from index 1 to 3. Dragging the end of
    // (0,0)-(100,0) down by 20 gives (0,0), (50,0), (50,20), (100,20).
    if (StartOn && K == 1) {
      InsertTwice(0, SegmentMidpoint(Pts[0], Pts[1]));
      K = 3;
    }
    if (EndOn && K == int(Pts.size()) - 2) InsertTwice(K, SegmentMidpoint(Pts[K], Pts[K + 1]));
    // Each neighbour follows in one coordinate, so its segment keeps its direction. The axes must
    // be measured before point K itself moves below. For K at (50,0) between (0,0) and (50,40), a
    // drag by (10,5) gives (0,5), (60,5), (60,40).
    for (const int J : {K + 1, K - 1}) {
      if (J < 0 || J >= int(Pts.size())) continue;
      TMyPoint& Q = Pts[std::size_t(J)];
      if (SegmentAxis(Pts[std::size_t(K)], Q) == 1) {
        Q.Y = Single(Q.Y + DY);
      } else {
        Q.X = Single(Q.X + DX);
      }
    }
    Pts[std::size_t(K)] = Plus(Pts[std::size_t(K)], DX, DY);
    return Pts;
  }
  int S = H - N;
  if (S + 1 >= N) return Pts;
  // The step is put a quarter of the way along, so most of the segment follows the drag: on
  // (0,0)-(100,0) the copies go in at X = 25. The dragged segment then starts at the second copy,
  // index 2.
  if (StartOn && S == 0) {
    InsertTwice(0, SegmentMidpoint(Pts[0], SegmentMidpoint(Pts[0], Pts[1])));
    S = 2;
  }
  if (EndOn && S == int(Pts.size()) - 2) {
    const auto U = std::size_t(S);
    InsertTwice(S, SegmentMidpoint(Pts[U + 1], SegmentMidpoint(Pts[U], Pts[U + 1])));
  }
  const auto U = std::size_t(S);
  // The part of the drag that runs along the segment is ignored. The adjoining segments stretch,
  // since they share the moved points.
  if (SegmentAxis(Pts[U], Pts[U + 1]) == 1) {
    Pts[U].Y = Single(Pts[U].Y + DY);
    Pts[U + 1].Y = Single(Pts[U + 1].Y + DY);
  } else {
    Pts[U].X = Single(Pts[U].X + DX);
    Pts[U + 1].X = Single(Pts[U + 1].X + DX);
  }
  return Pts;
}

void TMyLinkLine::MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint) {
  TMyShape::MoveHotPoint(FromPoint, ToPoint);
  const int H = HotIndex, N = PointCount();
  if (H < 0 || N == 0) return;
  Double DX = Double(ToPoint.X) - FromPoint.X, DY = Double(ToPoint.Y) - FromPoint.Y;
  if (Surface && (H == 0 || H == N - 1)) {
    // The end is looked up where the drag showed it lit, and lands exactly on that anchor.
    const int End = H == 0 ? 0 : 1;
    // Attaching comes before reshaping because ReshapedPoints asks which ends are attached when it
    // decides where to insert steps.
    Surface->AttachLinkEnd(this, End, Plus(ZoomedPoint(H), DX, DY));
    if (End == 0 ? StartShape() != nullptr : EndShape() != nullptr) {
      const TMyPoint A = End == 0 ? StartAnchorPoint() : EndAnchorPoint();
      const TMyPoint P = ZoomedPoint(H);
      DX = Double(A.X) - P.X;
      DY = Double(A.Y) - P.Y;
    }
  }
  if (FLinkLineDrawStyle == TLinkLineDrawStyle::lldsFree) {
    if (H < N) MovePoint(H, DX, DY);
    Centre = BoundsCorner(4);
    return;
  }
  // Moving an inner handle by hand takes the line out of automatic routing. Dragging an end, or a
  // drag of no distance, leaves the flag alone.
  if (H != 0 && H != N - 1 && (DX != 0 || DY != 0)) AutoRoute = false;
  // The new points must be complete before ClearPoints, as they are computed from the stored ones.
  const TArrMyPoint Pts = ReshapedPoints(H, DX, DY);
  ClearPoints();
  for (const TMyPoint& P : Pts) AppendZoomedPoint(P);
  Centre = BoundsCorner(4);
}

void TMyLinkLine::DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) {
  if (FLinkLineDrawStyle == TLinkLineDrawStyle::lldsFree) {
    TMyLine::DrawHotPointMoving(Canvas, FromPoint, ToPoint);
    return;
  }
  int DX = 0, DY = 0;
  PointOffset(FromPoint, ToPoint, DX, DY);
  DrawPolyline(Canvas, ReshapedPoints(HotIndex, DX, DY));
}

void TMyLinkLine::DrawHotPoints(TCanvas& Canvas) {
  if (!Surface || !Surface->HotShow()) return;
  const int S = Surface->HotSize();
  const auto Preset = [&] {
    if (FLocked) {
      SetLockedMarkCanvas(Canvas);
    } else {
      SetMarkCanvas(Canvas);
    }
  };
  const auto Square = [&](TMyPoint P) {
    const TPoint Q = RoundPoint(P);
    Canvas.Rectangle(Q.X - S, Q.Y - S, Q.X + S, Q.Y + S);
  };
  const int N = PointCount();
  Preset();
  if (FLinkLineDrawStyle == TLinkLineDrawStyle::lldsFree) {
    for (int I = 0; I < N; ++I) Square(ZoomedPoint(I));
  } else if (N > 0) {
    Square(ZoomedPoint(0));
    Square(ZoomedPoint(N - 1));
    for (int I = 1; I + 1 < N; ++I) {
      const TPoint Q = RoundPoint(ZoomedPoint(I));
      Canvas.Polygon({{Q.X - S, Q.Y}, {Q.X, Q.Y - S}, {Q.X + S, Q.Y}, {Q.X, Q.Y + S}});
    }
    // Segment handles are drawn without an outline, which sets them apart from the end squares and
    // the bend diamonds. The preset is applied again afterwards so the info mark gets its normal
    // pen.
    Canvas.Pen().SetStyle(TPenStyle::psClear);
    for (int I = 0; I + 1 < N; ++I) Square(SegmentMidpoint(ZoomedPoint(I), ZoomedPoint(I + 1)));
    Preset();
  }
  DrawInfoMark(Canvas, ToZoomed(InfoPos));
}

// =============================================================================================
// TMyLinkLine - drawing
// =============================================================================================

void TMyLinkLine::Draw(TCanvas& Canvas) {
  PrepareCanvas(Canvas);
  // Painting can change the stored points, so the count is read after tidying.
  TidyPoints();
  const int N = PointCount();
  if (N >= 2) {
    bool Selected = false;
    const auto Old = SelectGeometricPen(Canvas, FPen.Style(), FPen.Width(), FPen.Color(), Selected);
    const bool Hops = Surface && Surface->CrossLine();
    const int H = Round(Zoom() * HopSize);
    std::vector<Single> Xs;
    for (int I = 0; I + 1 < N; ++I) {
      const TMyPoint A = ZoomedPoint(I), B = ZoomedPoint(I + 1);
      // Only horizontal segments hop; where two lines cross, the vertical one is drawn straight
      // through.
      if (!Hops || SegmentAxis(A, B) != 1) {
        DrawSegment(Canvas, A, B);
        continue;
      }
      Surface->HopCrossings(A, B, Xs);
      if (Xs.empty()) {
        DrawSegment(Canvas, A, B);
        continue;
      }
      // The pieces are drawn from left to right whichever way the segment runs, to match the
      // sorted crossings.
      const TMyPoint L = A.X <= B.X ? A : B, R = A.X <= B.X ? B : A;
      const Single Y = A.Y;
      std::sort(Xs.begin(), Xs.end());
      TMyPoint Cur = L;
      for (const Single X : Xs) {
        // A hop is left out unless it fits between the previous hop and the right end. With H = 5
        // on 0 to 100 and crossings at 20, 28 and 60, the hop at 20 ends at 25; 28 would start at
        // 23 and is skipped; 60 gets its hop.
        if (!(R.X > X + H && X - H > Cur.X)) continue;
        DrawSegment(Canvas, Cur, TMyPoint{Single(X - H), Y});
        DrawHop(Canvas, X, Y, H);
        Cur = TMyPoint{Single(X + H), Y};
      }
      DrawSegment(Canvas, Cur, R);
    }
    if (Selected) Canvas.RestoreGeometricPen(Old);
  }
  if (FArrowStyle != TArrowStyle::ANone && N >= 2) {
    PrepareArrowCanvas(Canvas);
    // ALeft puts its head at the last point and ARight at the first, whatever their places on the
    // screen.
    if (FArrowStyle == TArrowStyle::ALeft || FArrowStyle == TArrowStyle::ADouble)
      DrawArrowHead(Canvas, ZoomedPoint(N - 1), ZoomedPoint(N - 2));
    if (FArrowStyle == TArrowStyle::ARight || FArrowStyle == TArrowStyle::ADouble)
      DrawArrowHead(Canvas, ZoomedPoint(0), ZoomedPoint(1));
  }
  PrepareCanvas(Canvas);
  DrawInfoText(Canvas);
}

// =============================================================================================
// TMyLinkPoint and TMyLineLinkLine
// =============================================================================================

TMyLinkPoint::TMyLinkPoint(TZiVAD* ACAD) : TMyRectangle(ACAD) { FSize = 8; }

// One click makes the whole square, and further calls do nothing until the points are cleared. At
// zoom 2 with FSize 8, a click at (100,100) gives device corners from (92,92) to (108,108). The
// corners go round in order, so 0 and 2 are opposite, as the drawing methods expect.
void TMyLinkPoint::AddPoint(TPoint P) {
  if (!Points.empty()) return;
  const Double H = FSize * Zoom() / 2;
  constexpr int Signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& S : Signs)
    AppendZoomedPoint(TMyPoint{Single(P.X + S[0] * H), Single(P.Y + S[1] * H)});
}

void TMyLinkPoint::DrawCreating(TCanvas& Canvas, TPoint P1, TPoint /*P2*/) {
  Canvas.Ellipse(P1.X, P1.Y, P1.X + FSize, P1.Y + FSize);
}

void TMyLinkPoint::Draw(TCanvas& Canvas) {
  if (PointCount() < 4) return;
  PrepareCanvas(Canvas);
  Canvas.Brush().SetColor(FPen.Color());
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  DrawSegment(Canvas, ZoomedPoint(0), ZoomedPoint(2));
  DrawSegment(Canvas, ZoomedPoint(1), ZoomedPoint(3));
}

// Reporting no handle keeps the point from being reshaped by dragging.
int TMyLinkPoint::HotPointAt(TPoint) {
  HotIndex = -1;
  return HotIndex;
}

TMyLineLinkLine::TMyLineLinkLine(TZiVAD* ACAD) : TMyLinkPoint(ACAD) {}

void TMyLineLinkLine::AddPoint(TPoint P) {
  TMyLinkPoint::AddPoint(P);
  // The single anchor at the centre is where connector lines attach to the junction.
  if (PointCount() == 4) Anchors = TArrMyPoint{GetCentre()};
}

void TMyLineLinkLine::Draw(TCanvas& Canvas) {
  if (PointCount() < 4) return;
  PrepareCanvas(Canvas);
  Canvas.Brush().SetColor(FPen.Color());
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  const TRect B = RoundMyRect(MyPointsBounds(TArrMyPoint{ZoomedPoint(0), ZoomedPoint(2)}));
  Canvas.Ellipse(B.Left, B.Top, B.Right, B.Bottom);
}

void TMyLineLinkLine::DrawHotPoints(TCanvas& Canvas) {
  if (PointCount() < 4 || !Surface || !Surface->HotShow()) return;
  SetMarkCanvas(Canvas);
  Canvas.Brush().SetColor(clLime);
  Canvas.Pen().SetColor(clBlack);
  const TRect B = RoundMyRect(MyPointsBounds(TArrMyPoint{ZoomedPoint(0), ZoomedPoint(2)}));
  Canvas.Ellipse(B.Left, B.Top, B.Right, B.Bottom);
}

void TMyLineLinkLine::EndCreate(TPoint /*DownPoint*/, TPoint /*UpPoint*/) {
  if (!Surface || PointCount() < 4) return;
  TMyPoint C = GetCentre();
  TMyLinkLine* Line = nullptr;
  // A junction dropped on a link line splits that line; elsewhere it stays where it was clicked.
  const int K = Surface->FindLinkSegmentAt(C, Line, nullptr);
  if (K >= 0 && Line) {
    Surface->SplitLinkLine(C, Line, this, K);
    // The square and its anchor are built again about the point on the line.
    ClearPoints();
    // AddPoint ignores a shape that still has points, hence the clearing first. It expects a
    // device point, so C is zoomed and rounded, and it renews the anchor as well.
    AddPoint(RoundPoint(ToZoomed(C)));
  }
  Centre = BoundsCorner(4);
}

}  // namespace cad
