// Connector-routing scenes: rectangles and connectors between the midpoints of their sides,
// read from the plain-text scene format or made by a seeded generator of the same kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct TSceneRect {
  std::string Id;
  double X = 0, Y = 0, W = 0, H = 0;
};

struct TSceneLink {
  std::string Id;
  int A = -1, B = -1;             // rectangle indices
  char SideA = 'R', SideB = 'L';  // L, R, T or B
};

struct TScene {
  std::string Name;
  std::vector<TSceneRect> Rects;
  std::vector<TSceneLink> Links;
};

// Reads a scene file; throws std::runtime_error naming the file and line on bad input.
TScene LoadScene(const std::string& Path);

// Random scenes like the shared ones: rectangles 30..120 x 20..80 covering about a fifth of a
// landscape page, at least 16 apart; connectors between distinct random pairs (Near: between a
// shape and one of its 8 nearest), each end on the side facing the other shape with
// probability 3/4. The same seed gives the same scene on any machine.
TScene GenerateScene(int Shapes, int Links, bool Near, std::uint64_t Seed);

}  // namespace bench
