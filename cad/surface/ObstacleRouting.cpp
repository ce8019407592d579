// TZiVAD - the obstacle-avoiding router: the drawing seen as boxes and connectors, kept between
// calls so that a move re-routes only the connectors it affects.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "cad/cad.h"
#include "routing/OrthoRouter.h"
#include "surface/SurfacePriv.h"

namespace cad {

namespace detail {

struct TObstacleRouting {
  routing::TOrthoRouter Router;
  // What each obstacle and connector of the router stands for.
  std::vector<const TMyShape*> Obstacles;
  std::vector<TMyLinkLine*> Lines;
  // The surface's shape pointers by index when the picture was taken: a change of the store
  // (adding, deleting, reordering) shows as a difference and makes the picture be taken again.
  std::vector<const TMyShape*> Store;
  bool Valid = false;
};

void FreeObstacleRouting(TObstacleRouting* R) { delete R; }

void ForgetObstacleRouting(TObstacleRouting* R) {
  if (R) R->Valid = false;
}

}  // namespace detail

namespace {

using routing::TBox;
using routing::TConnector;
using routing::TEnd;
using routing::TSide;

// The device box of a shape's points; false for a shape without finite points.
bool DeviceBox(const TMyShape& S, Double Z, TBox& B) {
  if (S.Points.empty()) return false;
  double L = S.Points[0].X, T = S.Points[0].Y, R = L, Bo = T;
  for (const TMyPoint& P : S.Points) {
    L = std::min(L, double(P.X));
    R = std::max(R, double(P.X));
    T = std::min(T, double(P.Y));
    Bo = std::max(Bo, double(P.Y));
  }
  B = {L * Z, T * Z, R * Z, Bo * Z};
  return std::isfinite(B.Left) && std::isfinite(B.Top) && std::isfinite(B.Right) &&
         std::isfinite(B.Bottom);
}

// Closed shapes stand in the way. Markers and junctions are points; a plain group is its members
// (a connector may end on one of them), a combined shape is one outline, its members not.
bool IsObstacleKind(const TZiVAD& Surface, const TMyShape& S) {
  if (S.IsLinkLine() || ShapeCast<TMyLinkPoint>(&S)) return false;
  if (ShapeCast<TMyGroup>(&S) && !ShapeCast<TMyCombine>(&S)) return false;
  for (const TMyShape* P = Surface.ShapeByIndex(S.ParentIndex); P;
       P = Surface.ShapeByIndex(P->ParentIndex))
    if (ShapeCast<TMyCombine>(P)) return false;
  return ShapeCast<TMyRectangle>(&S) || ShapeCast<TMyPolygon>(&S);
}

// The side of Box that P lies on (within a pixel), or Free for a point inside or away from it.
TSide SideOf(const TBox& B, routing::TPt P) {
  constexpr double Tol = 1.0;
  const bool InX = P.X >= B.Left - Tol && P.X <= B.Right + Tol;
  const bool InY = P.Y >= B.Top - Tol && P.Y <= B.Bottom + Tol;
  if (!InX || !InY) return TSide::Free;
  const double D[4] = {std::abs(P.X - B.Left), std::abs(P.X - B.Right), std::abs(P.Y - B.Top),
                       std::abs(P.Y - B.Bottom)};
  const TSide S[4] = {TSide::Left, TSide::Right, TSide::Top, TSide::Bottom};
  const int K = int(std::min_element(D, D + 4) - D);
  return D[K] <= Tol ? S[K] : TSide::Free;
}

bool Routed(const TMyLinkLine& L) {
  return L.LinkLineDrawStyle() == TLinkLineDrawStyle::lldsHV && L.AutoRoute && L.PointCount() >= 2;
}

}  // namespace

// =============================================================================================
// TZiVAD - obstacle-avoiding router
// =============================================================================================

void TZiVAD::SetLinkRouter(TLinkRouter V) {
  if (V != TLinkRouter::lrProbing && V != TLinkRouter::lrAvoidObstacles) return;
  if (V == FLinkRouter) return;
  FLinkRouter = V;
  if (FObstacleRouting) FObstacleRouting->Valid = false;
  if (V == TLinkRouter::lrAvoidObstacles) RouteAllLinkLines();
}

detail::TObstacleRouting& TZiVAD::ObstacleRouting() {
  if (!FObstacleRouting) FObstacleRouting.reset(new detail::TObstacleRouting);
  return *FObstacleRouting;
}

void TZiVAD::RouteAllLinkLines() { SyncObstacleRouting(true, nullptr); }

bool TZiVAD::RouteLinkLineAroundObstacles(TMyLinkLine* Line) {
  if (!Line || !Line->IsStoredIn(*this) || Line->PointCount() < 2) return false;
  SyncObstacleRouting(false, Line);
  return !Line->Unroutable();
}

int TZiVAD::RerouteLinkLines() { return SyncObstacleRouting(false, nullptr); }

int TZiVAD::SyncObstacleRouting(bool All, TMyLinkLine* Only) {
  detail::TObstacleRouting& R = ObstacleRouting();
  const Double Z = Zoom();
  std::unordered_map<int, bool> LayerShown;
  auto Shown = [&](const TMyShape& S) {
    auto It = LayerShown.find(S.LayerId);
    if (It == LayerShown.end()) It = LayerShown.emplace(S.LayerId, IsLayerVisible(S.LayerId)).first;
    return It->second && S.Visible();
  };

  // The picture the drawing gives now.
  std::vector<const TMyShape*> Obstacles;
  std::vector<TBox> Boxes;
  std::vector<int> ObstacleOf(Shapes.size(), -1);
  for (size_t K = 0; K < Shapes.size(); ++K) {
    const TMyShape& S = *Shapes[K];
    TBox B;
    if (!Shown(S) || !IsObstacleKind(*this, S) || !DeviceBox(S, Z, B)) continue;
    ObstacleOf[K] = int(Obstacles.size());
    Obstacles.push_back(&S);
    Boxes.push_back(B);
  }
  std::vector<TMyLinkLine*> Lines;
  std::vector<TConnector> Conns;
  auto EndOf = [&](int ShapeIdx, int Anchor, TMyPoint Own) {
    TEnd E;
    E.Point = {Own.X, Own.Y};
    const TMyShape* S = ShapeByIndex(ShapeIdx);
    if (!S) return E;
    if (Anchor >= 0 && Anchor < S->AnchorCount()) {
      const TMyPoint P = S->ToZoomed(S->Anchors[size_t(Anchor)]);
      E.Point = {P.X, P.Y};
    }
    // A member of a combined shape is left from the combined outline.
    for (const TMyShape* P = S; P; P = ShapeByIndex(P->ParentIndex))
      if (P->ShapeIndex >= 0 && size_t(P->ShapeIndex) < ObstacleOf.size() &&
          ObstacleOf[size_t(P->ShapeIndex)] >= 0) {
        E.Shape = ObstacleOf[size_t(P->ShapeIndex)];
        E.Side = SideOf(Boxes[size_t(E.Shape)], E.Point);
        break;
      }
    return E;
  };
  for (auto& Owned : Shapes) {
    auto* L = ShapeCast<TMyLinkLine>(Owned.get());
    if (!L || !Routed(*L)) continue;
    Lines.push_back(L);
    Conns.push_back({EndOf(L->StartShapeIndex, L->StartAnchor, L->ZoomedPoint(0)),
                     EndOf(L->EndShapeIndex, L->EndAnchor, L->ZoomedPoint(L->PointCount() - 1))});
  }

  // Same store, same obstacles and connectors: hand the router only what changed.
  bool Same = !All && R.Valid && R.Obstacles == Obstacles && R.Lines == Lines &&
              R.Store.size() == Shapes.size();
  for (size_t K = 0; Same && K < Shapes.size(); ++K) Same = R.Store[K] == Shapes[K].get();
  auto SameEnd = [](const TEnd& A, const TEnd& B) {
    return A.Point.X == B.Point.X && A.Point.Y == B.Point.Y && A.Side == B.Side &&
           A.Shape == B.Shape;
  };
  if (Same) {
    for (size_t K = 0; K < Boxes.size(); ++K) {
      const TBox& Old = R.Router.Obstacle(int(K));
      const TBox& New = Boxes[K];
      if (Old.Left != New.Left || Old.Top != New.Top || Old.Right != New.Right ||
          Old.Bottom != New.Bottom)
        R.Router.SetObstacle(int(K), New);
    }
    for (size_t K = 0; K < Conns.size(); ++K) {
      const TConnector& Old = R.Router.Connector(int(K));
      if (!SameEnd(Old.Start, Conns[K].Start) || !SameEnd(Old.End, Conns[K].End) ||
          Lines[K] == Only)
        R.Router.SetConnector(int(K), Conns[K]);
    }
  } else {
    R.Router.SetObstacles(std::move(Boxes));
    R.Router.ClearConnectors();
    for (const TConnector& C : Conns) R.Router.AddConnector(C);
    R.Obstacles = std::move(Obstacles);
    R.Lines = Lines;
    R.Store.clear();
    for (auto& S : Shapes) R.Store.push_back(S.get());
    R.Valid = true;
  }
  R.Router.Update();

  // Only connectors whose points changed are written, then the unroutable ones are reported.
  std::vector<TMyLinkLine*> Failed;
  for (int K : R.Router.Changed()) {
    TMyLinkLine* L = Lines[size_t(K)];
    const routing::TRoute& Route = R.Router.Route(K);
    L->ClearPoints();
    for (const routing::TPt& P : Route.Points)
      L->AppendZoomedPoint(TMyPoint{Single(P.X), Single(P.Y)});
    L->Centre = L->BoundsCorner(4);
    Single MaxY = L->Points[0].Y;
    for (const TMyPoint& P : L->Points) MaxY = std::max(MaxY, P.Y);
    L->InfoPos = TMyPoint{L->Centre.X, MaxY + 10};
    L->FUnroutable = Route.Unroutable;
    if (Route.Unroutable) Failed.push_back(L);
  }
  if (OnLinkLineUnroutable)
    for (TMyLinkLine* L : Failed)
      if (L->IsStoredIn(*this)) OnLinkLineUnroutable(L);
  return int(R.Router.Changed().size());
}

}  // namespace cad
