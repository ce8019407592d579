// TZiVAD - connectors on the surface: finding anchors and connector segments, attaching ends,
// junctions that join and split connectors, connectors following their shapes, side anchors, and
// the connector segments a paint pass draws hops over.
#include <algorithm>
#include <cmath>

#include "cad/cad.h"
#include "surface/SurfacePriv.h"

namespace cad {

namespace {

bool InHotSquare(TPoint P, TPoint M, int S) {
  const long long X = M.X, Y = M.Y;
  return X - S <= P.X && P.X < X + S && Y - S <= P.Y && P.Y < Y + S;
}

// The anchor of S whose device position is within 5 pixels of P on both axes, or -1; the same
// rule as the highlighting AnchorAt, without drawing.
int QuietAnchorAt(const TMyShape& S, TMyPoint P) {
  const TPoint Pt = RoundPoint(P);
  for (int I = 0; I < S.AnchorCount(); ++I)
    if (InHotSquare(Pt, RoundPoint(S.ZoomedAnchor(I)), 5)) return I;
  return -1;
}

bool ValidAnchor(const TMyShape* S, int A) { return S && A >= 0 && A < S->AnchorCount(); }

}  // namespace

// =============================================================================================
// TZiVAD - anchors
// =============================================================================================

bool TZiVAD::FindAnchorAt(TMyPoint P, int& ShapeIdx, int& AnchorIdx) {
  ShapeIdx = AnchorIdx = -1;
  const bool OneSelected = Selection.size() == 1;
  for (const auto& T : Shapes) {
    TMyShape* S = T.get();
    if (S->AnchorCount() == 0) continue;
    if (IndexOfSelected(S) >= 0 && !OneSelected) continue;
    const int A = S->AnchorAt(P);
    if (A >= 0) {
      ShapeIdx = S->ShapeIndex;
      AnchorIdx = A;
      return true;
    }
  }
  return false;
}

void TZiVAD::AddSideAnchors(TMyShape* S) {
  if (!S || S->Points.empty()) return;
  const TMyRect B = MyPointsBounds(S->Points);
  const auto CX = Single(B.Left + (B.Right - B.Left) / 2);
  const auto CY = Single(B.Top + (B.Bottom - B.Top) / 2);
  // Clockwise from the top side.
  S->AddAnchor(TMyPoint{CX, B.Top});
  S->AddAnchor(TMyPoint{B.Right, CY});
  S->AddAnchor(TMyPoint{CX, B.Bottom});
  S->AddAnchor(TMyPoint{B.Left, CY});
}

// =============================================================================================
// TZiVAD - attaching connector ends
// =============================================================================================

void TZiVAD::AttachLinkEnd(TMyLinkLine* Line, int End, TMyPoint P) {
  if (!Line || (End != 0 && End != 1)) return;
  int& Index = End == 0 ? Line->StartShapeIndex : Line->EndShapeIndex;
  int& Anchor = End == 0 ? Line->StartAnchor : Line->EndAnchor;
  const int Old = Index;
  // The lit anchor is found by the same rule; the line is attached without drawing.
  int NewIndex = -1, NewAnchor = -1;
  const bool OneSelected = Selection.size() == 1;
  for (const auto& T : Shapes) {
    TMyShape* S = T.get();
    if (S->AnchorCount() == 0 || S == Line) continue;
    if (IndexOfSelected(S) >= 0 && !OneSelected) continue;
    const int A = QuietAnchorAt(*S, P);
    if (A >= 0) {
      NewIndex = S->ShapeIndex;
      NewAnchor = A;
      break;
    }
  }
  Index = NewIndex;
  Anchor = NewAnchor;
  // A line being drawn is entered in LinkLines when it is stored (RegisterLinkEnds).
  if (!Line->IsStoredIn(*this)) return;
  const int Self = Line->ShapeIndex;
  // The old shape keeps the line while its other end is still there.
  if (TMyShape* O = ShapeByIndex(Old);
      O && Old != NewIndex && Line->StartShapeIndex != Old && Line->EndShapeIndex != Old)
    O->RemoveLinkLine(Self);
  if (TMyShape* N = ShapeByIndex(NewIndex)) N->AddLinkLine(std::uint32_t(Self));
}

void TZiVAD::RegisterLinkEnds(TMyLinkLine* L) {
  if (!L || !L->IsStoredIn(*this)) return;
  for (const int I : {L->StartShapeIndex, L->EndShapeIndex})
    if (TMyShape* S = ShapeByIndex(I)) S->AddLinkLine(std::uint32_t(L->ShapeIndex));
}

void TZiVAD::ReattachMovedConnector(TMyShape* S) {
  auto* L = ShapeCast<TMyLinkLine>(S);
  if (!L || L->PointCount() < 1) return;
  AttachLinkEnd(L, 0, L->ZoomedPoint(0));
  AttachLinkEnd(L, 1, L->ZoomedPoint(L->PointCount() - 1));
  // An end that found an anchor lies on it.
  if (L->StartShape()) L->SetZoomedPoint(0, L->StartAnchorPoint());
  if (L->EndShape()) L->SetZoomedPoint(L->PointCount() - 1, L->EndAnchorPoint());
}

// =============================================================================================
// TZiVAD - connector segments, joining and splitting
// =============================================================================================

int TZiVAD::FindLinkSegmentAt(TMyPoint& P, TMyLinkLine*& Line, const TMyLinkLine* Exclude) {
  Line = nullptr;
  const Double Tol = HotSize();
  for (const auto& T : Shapes) {
    auto* L = ShapeCast<TMyLinkLine>(T.get());
    if (!L || L == Exclude) continue;
    for (int J = 0; J + 1 < L->PointCount(); ++J) {
      const TMyPoint A = L->Points[std::size_t(J)], B = L->Points[std::size_t(J) + 1];
      if (TMyLinkLine::SegmentAxis(A, B) == 2) {
        if (P.Y > std::min(A.Y, B.Y) && P.Y < std::max(A.Y, B.Y) &&
            std::fabs(Double(P.X) - A.X) <= Tol) {
          P.X = A.X;
          Line = L;
          return J;
        }
      } else if (P.X > std::min(A.X, B.X) && P.X < std::max(A.X, B.X) &&
                 std::fabs(Double(P.Y) - A.Y) <= Tol) {
        P.Y = A.Y;
        Line = L;
        return J;
      }
    }
  }
  return -1;
}

TMyLinkLine* TZiVAD::AddLinkLine(TMyShape* From, int FromAnchor, TMyShape* To, int ToAnchor) {
  for (TMyShape* S : {From, To})
    if (!S || !S->IsStoredIn(*this) || S->IsLinkLine()) return nullptr;
  if (!ValidAnchor(From, FromAnchor) || !ValidAnchor(To, ToAnchor)) return nullptr;
  auto Made = std::make_unique<TMyLinkLine>(this);
  TMyLinkLine* L = Made.get();
  L->AppendZoomedPoint(From->ZoomedAnchor(FromAnchor));
  L->AppendZoomedPoint(To->ZoomedAnchor(ToAnchor));
  L->Centre = L->BoundsCorner(4);
  L->ShapeId = NextShapeId;
  L->ShapeIndex = ShapeCount();
  L->SetName("Shape" + std::to_string(L->ShapeId));
  std::unique_ptr<TMyShape> Owned = std::move(Made);
  if (!StoreShape(Owned)) return nullptr;
  L->StartShapeIndex = From->ShapeIndex;
  L->StartAnchor = FromAnchor;
  L->EndShapeIndex = To->ShapeIndex;
  L->EndAnchor = ToAnchor;
  RegisterLinkEnds(L);
  RouteWholeConnector(*L);
  if (FLinkRouter == TLinkRouter::lrAvoidObstacles) RouteLinkLineAroundObstacles(L);
  RecordAction(TArrMyShape{L}, ACT_ADD);
  Invalidate();
  return L;
}

TMyLinkLine* TZiVAD::StorePieceOf(TMyLinkLine* Model, const TArrMyPoint& Logical) {
  auto Made = std::make_unique<TMyLinkLine>(this);
  TMyLinkLine* L = Made.get();
  // The piece looks like the line it comes from (pen, arrows, style, hop) and stays on its
  // layer; it has no relations of its own yet and no text.
  L->AssignShape(*Model);
  L->HopSize = Model->HopSize;
  L->AutoRoute = Model->AutoRoute;
  L->Children.clear();
  L->LinkLines.clear();
  L->ParentIndex = -1;
  L->StartShapeIndex = L->StartAnchor = L->EndShapeIndex = L->EndAnchor = -1;
  L->SetInfo("");
  L->MultiInfo().Clear();
  L->Points = Logical;
  if (!L->Points.empty()) L->Centre = L->BoundsCorner(4);
  L->ShapeId = NextShapeId;
  L->ShapeIndex = ShapeCount();
  L->SetName("Shape" + std::to_string(L->ShapeId));
  const int Layer = Model->LayerId;
  std::unique_ptr<TMyShape> Owned = std::move(Made);
  if (!StoreShape(Owned)) return nullptr;
  L->LayerId = Layer;
  return L;
}

void TZiVAD::JoinLinkLine(TMyLinkLine* NewLine, TMyPoint P, int Seg, TMyLinkLine* Other) {
  if (Seg < 0 || !NewLine || !Other || Other == NewLine || Seg + 1 >= Other->PointCount()) return;
  RecordAction(TArrMyShape{Other}, ACT_CHANGE);
  const Double Z = Zoom();
  const TMyPoint Q{Single(P.X / Z), Single(P.Y / Z)};
  const int OtherIndex = Other->ShapeIndex;

  // The part of Other beyond P becomes a connector of its own, keeping Other's end.
  TArrMyPoint Tail{Q};
  Tail.insert(Tail.end(), Other->Points.begin() + Seg + 1, Other->Points.end());
  TMyLinkLine* L3 = StorePieceOf(Other, Tail);
  if (!L3) return;
  L3->EndShapeIndex = Other->EndShapeIndex;
  L3->EndAnchor = Other->EndAnchor;
  if (TMyShape* E = ShapeByIndex(Other->EndShapeIndex)) {
    if (Other->StartShapeIndex != Other->EndShapeIndex) E->RemoveLinkLine(OtherIndex);
    E->AddLinkLine(std::uint32_t(L3->ShapeIndex));
  }
  RecordAction(TArrMyShape{L3}, ACT_ADD);

  // The junction at P.
  auto MadeJ = std::make_unique<TMyLineLinkLine>(this);
  TMyLineLinkLine* J = MadeJ.get();
  J->ShapeId = NextShapeId;
  J->ShapeIndex = ShapeCount();
  J->SetName("Shape" + std::to_string(J->ShapeId));
  J->AddPoint(RoundPoint(P));
  std::unique_ptr<TMyShape> OwnedJ = std::move(MadeJ);
  if (!StoreShape(OwnedJ)) return;
  J->LayerId = Other->LayerId;
  NewLine->EndShapeIndex = J->ShapeIndex;
  NewLine->EndAnchor = 0;
  if (NewLine->PointCount() > 0) NewLine->Points.back() = J->Anchors.front();
  J->AddLinkLine(std::uint32_t(L3->ShapeIndex));
  RecordAction(TArrMyShape{J}, ACT_ADD);
  L3->StartShapeIndex = J->ShapeIndex;
  L3->StartAnchor = 0;
  L3->Points.front() = J->Anchors.front();

  // Other now ends at the junction.
  Other->Points.resize(std::size_t(Seg) + 1);
  Other->Points.push_back(J->Anchors.front());
  Other->EndShapeIndex = J->ShapeIndex;
  Other->EndAnchor = 0;
  J->AddLinkLine(std::uint32_t(OtherIndex));
  J->AddLinkLine(std::uint32_t(NewLine->ShapeIndex));
  RecordAction(TArrMyShape{NewLine}, ACT_ADD);
}

void TZiVAD::SplitLinkLine(TMyPoint P, TMyLinkLine* Line, TMyLineLinkLine* Junction, int Seg) {
  if (!Line || !Junction || Seg < 0 || Seg + 1 >= Line->PointCount()) return;
  if (!Junction->IsStoredIn(*this)) return;
  RecordAction(TArrMyShape{Line}, ACT_CHANGE);
  const int LineIndex = Line->ShapeIndex;
  TArrMyPoint Tail{P};
  Tail.insert(Tail.end(), Line->Points.begin() + Seg + 1, Line->Points.end());
  TMyLinkLine* L2 = StorePieceOf(Line, Tail);
  if (!L2) return;
  L2->StartShapeIndex = Junction->ShapeIndex;
  L2->StartAnchor = 0;
  Junction->AddLinkLine(std::uint32_t(L2->ShapeIndex));
  L2->EndShapeIndex = Line->EndShapeIndex;
  L2->EndAnchor = Line->EndAnchor;
  if (TMyShape* E = ShapeByIndex(Line->EndShapeIndex)) {
    if (Line->StartShapeIndex != Line->EndShapeIndex) E->RemoveLinkLine(LineIndex);
    E->AddLinkLine(std::uint32_t(L2->ShapeIndex));
  }
  RecordAction(TArrMyShape{L2}, ACT_ADD);
  Line->Points.resize(std::size_t(Seg) + 1);
  Line->Points.push_back(P);
  Line->EndShapeIndex = Junction->ShapeIndex;
  Line->EndAnchor = 0;
  Junction->AddLinkLine(std::uint32_t(LineIndex));
}

// =============================================================================================
// TZiVAD - connectors following their shapes
// =============================================================================================

void TZiVAD::RouteConnector(TMyLinkLine& L, TMyShape* StartShape, TMyPoint Start,
                            TMyShape* EndShape, TMyPoint End, int First) {
  RouteLinkLine(nullptr, L, StartShape, Start, EndShape, End, First);
}

void TZiVAD::RouteWholeConnector(TMyLinkLine& L) {
  if (L.PointCount() < 1) return;
  TMyShape* S = L.StartShape();
  TMyShape* E = L.EndShape();
  if (!ValidAnchor(S, L.StartAnchor)) S = nullptr;
  if (!ValidAnchor(E, L.EndAnchor)) E = nullptr;
  const TMyPoint Start = S ? S->ZoomedAnchor(L.StartAnchor) : L.ZoomedPoint(0);
  const TMyPoint End = E ? E->ZoomedAnchor(L.EndAnchor) : L.ZoomedPoint(L.PointCount() - 1);
  RouteConnector(L, S, Start, E, End, 4);
}

void TZiVAD::UpdateLinkLines(TMyShape* AShape) {
  // Members' connectors first (the walk visits them before the shape's own).
  detail::WalkShapeTree(*this, AShape, detail::TNoVisit{}, [&](TMyShape& S) {
    const TMyShapeNo Lines = S.LinkLines;
    for (std::uint32_t K : Lines) {
      auto* L = ShapeCast<TMyLinkLine>(ShapeByIndex(int(K)));
      if (!L || L->Points.empty()) continue;
      // A line that names this shape at neither end (or an anchor it does not have) is left.
      const bool AtStart = L->StartShapeIndex == S.ShapeIndex && ValidAnchor(&S, L->StartAnchor);
      const bool AtEnd = L->EndShapeIndex == S.ShapeIndex && ValidAnchor(&S, L->EndAnchor);
      if (!AtStart && !AtEnd) continue;
      if (L->PointCount() <= 3) L->AutoRoute = true;
      // A free connector is always just its two ends.
      if (L->AutoRoute || L->LinkLineDrawStyle() == TLinkLineDrawStyle::lldsFree) {
        // The obstacle-avoiding router lays these out below, all at once.
        if (FLinkRouter == TLinkRouter::lrAvoidObstacles &&
            L->LinkLineDrawStyle() == TLinkLineDrawStyle::lldsHV)
          continue;
        RouteWholeConnector(*L);
        continue;
      }
      // A reshaped line: only the part next to this shape is routed again.
      if (AtStart && L->PointCount() >= 4) {
        const TArrMyPoint Tail(L->Points.begin() + 3, L->Points.end());
        TArrDirAndPoints D;
        OrthogonalSteps(L->ZoomedPoint(2), L->ZoomedPoint(3), D, 4);
        const int T = D.size() == 1 ? D.front().Dir : 4;
        const TMyPoint Old3 = L->ZoomedPoint(3);
        L->ClearPoints();
        RouteConnector(*L, &S, S.ZoomedAnchor(L->StartAnchor), nullptr, Old3, T);
        L->Points.insert(L->Points.end(), Tail.begin(), Tail.end());
      }
      if (AtEnd && L->PointCount() >= 4) {
        const int N = L->PointCount();
        const TArrMyPoint Head(L->Points.begin(), L->Points.begin() + (N - 3));
        const TMyPoint Old = L->ZoomedPoint(N - 4);
        RouteConnector(*L, &S, S.ZoomedAnchor(L->EndAnchor), nullptr, Old, 4);
        TArrMyPoint Pts = Head;
        Pts.insert(Pts.end(), L->Points.rbegin(), L->Points.rend());
        L->Points = std::move(Pts);
      }
    }
  });
  if (FLinkRouter == TLinkRouter::lrAvoidObstacles) RerouteLinkLines();
}

// =============================================================================================
// TZiVAD - hops
// =============================================================================================

// The hop rule: a crossing of two connector segments hops on the mostly horizontal one (it arcs
// over the mostly vertical one), whatever the order in which the two connectors are painted.
// Every connector on a visible layer counts, not only those of the area being repainted, so a
// partial repaint draws the hops a full one draws. Segments that only touch or overlap along a
// line do not cross: the crossing must lie strictly inside both.

namespace {

// The mostly vertical segments of every visible connector on a visible layer, sorted by X (so
// that a horizontal segment looks only at those within its extent); Tidy tidies the connectors
// of visible layers first.
void CollectHopSegments(TZiVAD& Cad, bool Tidy,
                        std::vector<detail::TSurfaceScratch::THopSegment>& Out) {
  Out.clear();
  int LastLayer = -1;
  bool LastVisible = false;
  bool First = true;
  for (const auto& T : Cad.Shapes) {
    // The flag, not a kind test: this runs over every shape of every paint.
    if (!T || !T->IsLinkLine()) continue;
    auto* L = static_cast<TMyLinkLine*>(T.get());
    if (First || L->LayerId != LastLayer) {
      LastLayer = L->LayerId;
      LastVisible = Cad.IsLayerVisible(L->LayerId);
      First = false;
    }
    if (!LastVisible) continue;
    if (Tidy) L->TidyPoints();
    if (!Cad.CrossLine() || !L->Visible()) continue;
    for (int I = 0; I + 1 < L->PointCount(); ++I) {
      const TMyPoint A = L->ZoomedPoint(I), B = L->ZoomedPoint(I + 1);
      if (TMyLinkLine::SegmentAxis(A, B) != 2) continue;
      Out.push_back({A.X, std::min(A.Y, B.Y), std::max(A.Y, B.Y)});
    }
  }
  std::sort(Out.begin(), Out.end(), [](const auto& P, const auto& Q) { return P.X < Q.X; });
}

}  // namespace

void TZiVAD::PrepareConnectorsForPaint() {
  detail::TSurfaceScratch& W = detail::ScratchOf(*this);
  // Tidied before anything is painted, so that every pass sees the same points.
  CollectHopSegments(*this, true, W.HopSegments);
  W.HopSegmentsReady = FCrossLine;
}

void TZiVAD::HopCrossings(TMyPoint A, TMyPoint B, std::vector<Single>& Xs) {
  Xs.clear();
  detail::TSurfaceScratch& W = detail::ScratchOf(*this);
  // Outside a paint pass (printing, pictures) the segments are gathered afresh, untouched.
  std::vector<detail::TSurfaceScratch::THopSegment> Own;
  if (!W.HopSegmentsReady) CollectHopSegments(*this, false, Own);
  const auto& Segs = W.HopSegmentsReady ? W.HopSegments : Own;
  const Single L = std::min(A.X, B.X), R = std::max(A.X, B.X), Y = A.Y;
  auto It = std::upper_bound(Segs.begin(), Segs.end(), L,
                             [](Single X, const auto& V) { return X < V.X; });
  for (; It != Segs.end() && It->X < R; ++It)
    if (It->Y0 < Y && Y < It->Y1) Xs.push_back(It->X);
}

}  // namespace cad
