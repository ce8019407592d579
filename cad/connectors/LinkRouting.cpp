// TZiVAD - the probing router of connectors: a route of horizontal and vertical legs from the
// start to the end that leaves each attached shape perpendicular to its nearest side and steps
// around combined shapes, with a fixed budget of probes.
#include <cmath>
#include <vector>

#include "cad/cad.h"
#include "shapes/ShapesPriv.h"

namespace cad {

namespace {

constexpr int ProbeStep = 15;
constexpr int ProbeBudget = 10;
constexpr Double ArrivalTolerance = 20;
constexpr int ProbeMargin = 10;
constexpr Single DetourMargin = 20;

TMyPoint ProbeVector(int Dir) {
  switch (Dir) {
    case 0:
      return {-ProbeStep, 0};
    case 1:
      return {0, ProbeStep};
    case 2:
      return {ProbeStep, 0};
    case 3:
      return {0, -ProbeStep};
    default:
      return {0, 0};
  }
}

void DrawRoute(TCanvas& Canvas, const TArrMyPoint& Device) {
  if (Device.size() < 2) return;
  TPoint P = RoundPoint(Device.front());
  Canvas.MoveTo(P.X, P.Y);
  for (std::size_t I = 1; I < Device.size(); ++I) {
    P = RoundPoint(Device[I]);
    Canvas.LineTo(P.X, P.Y);
  }
}

// The plan: a stack of legs, the next one on top.
class TPlan {
 public:
  // Pushes Steps so that the first of them comes out first.
  void PushSteps(const TArrDirAndPoints& Steps) {
    for (auto It = Steps.rbegin(); It != Steps.rend(); ++It) FStack.push_back(*It);
  }
  void PushStep(const TDirAndPoint& D) { FStack.push_back(D); }
  // False when the plan is empty.
  bool PopStep(TDirAndPoint& D) {
    if (FStack.empty()) return false;
    D = FStack.back();
    FStack.pop_back();
    return true;
  }
  [[nodiscard]] bool Empty() const { return FStack.empty(); }

 private:
  TArrDirAndPoints FStack;
};

}  // namespace

TMyPoint TZiVAD::ExitPoint(const TMyShape* Shape, TMyPoint P) const {
  if (!Shape) return P;
  const TRect B = RoundMyRect(ShapesDeviceBounds(TArrMyShape{const_cast<TMyShape*>(Shape)}));
  const Double DL = P.X - B.Left, DR = B.Right - P.X, DT = P.Y - B.Top, DB = B.Bottom - P.Y;
  const Double M = std::min(std::min(DL, DR), std::min(DT, DB));
  const Double F = 25 * Zoom();
  TMyPoint R = P;
  // In this order, so that a later side wins a tie.
  if (M == DL) R = {Single(B.Left - F), P.Y};
  if (M == DR) R = {Single(B.Right + F), P.Y};
  if (M == DT) R = {P.X, Single(B.Top - F)};
  if (M == DB) R = {P.X, Single(B.Bottom + F)};
  return R;
}

TMyShape* TZiVAD::CombineAt(TPoint P, int Margin) const {
  for (const auto& T : Shapes) {
    TMyShape* S = T.get();
    if (!ShapeCast<TMyCombine>(S)) continue;
    const TRect B = RoundMyRect(ShapesDeviceBounds(TArrMyShape{S}));
    const long long L = B.Left - Margin, R = B.Right + Margin;
    const long long Tp = B.Top - Margin, Bo = B.Bottom + Margin;
    if (L <= P.X && P.X < R && Tp <= P.Y && P.Y < Bo) return S;
  }
  return nullptr;
}

TDirAndPoint TZiVAD::DetourAround(const TMyShape* S, TMyPoint Cur, TMyPoint Target, int Dir) const {
  if (!FLinklineAroundShape || !S) return TDirAndPoint{Byte(Dir), Cur};
  TMyRect B = ShapesDeviceBounds(TArrMyShape{const_cast<TMyShape*>(S)});
  B = TMyRect{B.Left - DetourMargin, B.Top - DetourMargin, B.Right + DetourMargin,
              B.Bottom + DetourMargin};
  if (Dir == 0 || Dir == 2) {
    if (std::fabs(Target.Y - B.Top) < std::fabs(Target.Y - B.Bottom))
      return TDirAndPoint{3, {Cur.X, B.Top}};
    return TDirAndPoint{1, {Cur.X, B.Bottom}};
  }
  if (std::fabs(Target.X - B.Left) < std::fabs(Target.X - B.Right))
    return TDirAndPoint{0, {B.Left, Cur.Y}};
  return TDirAndPoint{2, {B.Right, Cur.Y}};
}

void TZiVAD::RouteLinkLine(TCanvas* Canvas, TMyLinkLine& Line, TMyShape* StartShape,
                           TMyPoint StartPt, TMyShape* EndShape, TMyPoint EndPt, int First) {
  if (Line.LinkLineDrawStyle() == TLinkLineDrawStyle::lldsFree) {
    Line.ClearPoints();
    Line.AppendZoomedPoint(StartPt);
    Line.AppendZoomedPoint(EndPt);
    return;
  }
  if (Canvas) {
    SetTraceCanvas(*Canvas);
    // Drawing the previous route again erases it.
    if (Line.PointCount() > 2) {
      TArrMyPoint Old;
      for (int I = 0; I < Line.PointCount(); ++I) Old.push_back(Line.ZoomedPoint(I));
      DrawRoute(*Canvas, Old);
    }
  }
  TArrMyPoint Route{StartPt, EndPt};
  const auto IsJunction = [](const TMyShape* S) { return ShapeCast<TMyLineLinkLine>(S); };
  if (StartShape) {
    // A junction is left from its centre; any other shape from outside its nearest side.
    const TMyPoint X = IsJunction(StartShape) ? StartPt : ExitPoint(StartShape, StartPt);
    Route.insert(Route.begin() + 1, X);
    StartPt = X;
  }
  if (EndShape) {
    const TMyPoint X = IsJunction(EndShape) ? EndPt : ExitPoint(EndShape, EndPt);
    Route.insert(Route.end() - 1, X);
    EndPt = X;
  }
  // Corners go before the end, and before the end's exit point when there is an end shape.
  const std::ptrdiff_t Keep = EndShape ? 2 : 1;
  const auto InsertRoutePoint = [&](TMyPoint P) { Route.insert(Route.end() - Keep, P); };

  TPlan Plan;
  TArrDirAndPoints Steps;
  OrthogonalSteps(StartPt, EndPt, Steps, Byte(First));
  Plan.PushSteps(Steps);
  int Count = 0;
  TDirAndPoint D;
  while (Plan.PopStep(D)) {
    TMyPoint Target = D.Point;
    TMyPoint Cur = StartPt;
    TMyPoint Probe = Cur;
    while (std::fabs(Double(Probe.X) - Target.X) > ArrivalTolerance ||
           std::fabs(Double(Probe.Y) - Target.Y) > ArrivalTolerance) {
      const TMyPoint V = ProbeVector(D.Dir);
      Probe = TMyPoint{Cur.X + V.X, Cur.Y + V.Y};
      if (++Count > ProbeBudget) break;
      const TMyShape* O = CombineAt(RoundPoint(Probe), ProbeMargin);
      const TMyShape* T = CombineAt(RoundPoint(Target), ProbeMargin);
      if (!O || O == T) {
        Cur = Probe;
        continue;
      }
      // Blocked: the leg ends here and the rest is planned from the detour.
      InsertRoutePoint(Cur);
      const TDirAndPoint N = DetourAround(O, Cur, Target, D.Dir);
      TDirAndPoint Dropped;
      (void)Plan.PopStep(Dropped);
      OrthogonalSteps(N.Point, EndPt, Steps, N.Dir);
      Plan.PushSteps(Steps);
      Plan.PushStep(N);
      (void)Plan.PopStep(D);
      Target = D.Point;
    }
    // The corner is taken even when the budget ran out before reaching it.
    InsertRoutePoint(Target);
    if (Plan.Empty()) break;
    StartPt = Target;
  }

  Line.ClearPoints();
  for (const TMyPoint& P : Route) Line.AppendZoomedPoint(P);
  if (Canvas) DrawRoute(*Canvas, Route);
  if (Line.Points.empty()) return;
  Line.Centre = Line.BoundsCorner(4);
  Single MaxY = Line.Points.front().Y;
  for (const TMyPoint& P : Line.Points) MaxY = std::max(MaxY, P.Y);
  Line.InfoPos = TMyPoint{Line.Centre.X, MaxY + 10};
}

}  // namespace cad
