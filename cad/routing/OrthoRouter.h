// TOrthoRouter: orthogonal connector routing around axis-parallel boxes. Plain geometry in,
// polylines out; it knows nothing of shapes or surfaces.
//
// Each connector is routed on the grid of the interesting coordinates (the obstacles' boxes grown
// by the clearance, and the points where connectors leave their shapes) by A* with a bend cost
// larger than any route length: the fewest bends win, then the shortest length. Parallel segments
// of different connectors on one line are then spread apart (nudged) inside their channel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace cad::routing {

struct TPt {
  double X = 0;
  double Y = 0;
};

// An axis-parallel box; Left <= Right, Top <= Bottom (y grows downward).
struct TBox {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

// The side of its shape an end is attached to; the route leaves it perpendicular, outward.
// Free: a point with no side (a free end, or a point inside its shape such as a junction centre,
// which is left along whichever axis suits).
enum class TSide : std::uint8_t { Free, Left, Right, Top, Bottom };

struct TEnd {
  TPt Point;
  TSide Side = TSide::Free;
  // Index of the obstacle the end belongs to, or -1. A free-sided end leaves its own box freely;
  // a sided end leaves it by the side, and beyond that the box is an obstacle like any other.
  int Shape = -1;
};

struct TConnector {
  TEnd Start;
  TEnd End;
};

struct TRoute {
  std::vector<TPt> Points;
  // No route exists: Points is the straight segment between the two ends.
  bool Unroutable = false;
};

struct TRouterOptions {
  // Distance kept from obstacles where there is room.
  double Clearance = 4;
  // Distance between parallel segments of different connectors in one channel.
  double Spacing = 4;
};

class TOrthoRouter {
 public:
  explicit TOrthoRouter(TRouterOptions Options = {});
  ~TOrthoRouter();
  TOrthoRouter(const TOrthoRouter&) = delete;
  TOrthoRouter& operator=(const TOrthoRouter&) = delete;

  // Replaces every obstacle and forgets every route (all connectors are routed at the next
  // Update). Boxes with a NaN, infinite or inverted coordinate are no obstacle.
  void SetObstacles(std::vector<TBox> Boxes);
  // Changes one obstacle: the connectors whose routes touch its old or its new grown box are
  // routed again at the next Update (and those attached to it, which the caller moves with
  // SetConnector).
  void SetObstacle(int Index, const TBox& Box);
  // Moves obstacle Index by (DX, DY) together with the connector ends attached to it.
  void MoveObstacle(int Index, double DX, double DY);
  [[nodiscard]] int ObstacleCount() const { return int(FBoxes.size()); }
  [[nodiscard]] const TBox& Obstacle(int Index) const { return FBoxes[size_t(Index)]; }

  int AddConnector(const TConnector& C);
  void SetConnector(int Index, const TConnector& C);
  void ClearConnectors();
  [[nodiscard]] int ConnectorCount() const { return int(FConns.size()); }
  [[nodiscard]] const TConnector& Connector(int Index) const { return FConns[size_t(Index)]; }

  // Routes every connector marked since the last Update (all of them the first time), then
  // nudges. Returns the indices of the connectors that were routed again.
  std::vector<int> Update();
  // Routes every connector afresh.
  void RouteAll();
  // The connectors whose final points changed in the last Update (re-routed, or moved by the
  // nudging of a channel they share with a re-routed one).
  [[nodiscard]] const std::vector<int>& Changed() const { return FChanged; }

  [[nodiscard]] const TRoute& Route(int Index) const { return FFinal[size_t(Index)]; }
  // The route before nudging (what a single connector would get on its own).
  [[nodiscard]] const TRoute& RawRoute(int Index) const { return FRaw[size_t(Index)]; }

  // Count of states the searches expanded in the last Update (for measurements).
  [[nodiscard]] std::int64_t Expanded() const { return FExpanded; }

 private:
  struct TGrid;
  struct TSearch;
  TRouterOptions FOpt;
  std::vector<TBox> FBoxes;
  std::vector<TConnector> FConns;
  std::vector<TRoute> FRaw;
  std::vector<TRoute> FFinal;
  std::vector<char> FDirty;
  std::vector<int> FChanged;
  std::unique_ptr<TGrid> FGrid;
  // The grid with lines through every gap, made when a connector finds no way on FGrid.
  std::unique_ptr<TGrid> FFine;
  std::unique_ptr<TSearch> FSearch;
  std::unique_ptr<TSearch> FFlood;
  bool FGridStale = true;
  std::int64_t FExpanded = 0;

  [[nodiscard]] std::unique_ptr<TGrid> BuildGrid(bool Fine) const;
  TRoute RouteOne(const TConnector& C, const TGrid& G, std::int64_t Cap);
  void Nudge();
  void MarkTouching(const TBox& B);
};

// Counts for judging routes: bends, length, segments through an obstacle other than the
// connector's own end shapes, and crossings between connectors.
struct TRouteQuality {
  double Length = 0;
  std::int64_t Bends = 0;
  std::int64_t ObstacleCrossings = 0;
  std::int64_t ConnectorCrossings = 0;
  std::int64_t Unroutable = 0;
};
[[nodiscard]] TRouteQuality MeasureRoutes(const TOrthoRouter& R);

}  // namespace cad::routing
