// Scene files and the seeded scene generator of the routing benchmark.
#include "RouteScenes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace bench {

// Works in one pass: connector ends are looked up among the shapes read so far, so a rectangle's
// line must come before any connector that names it.
TScene LoadScene(const std::string& Path) {
  std::ifstream In(Path);
  if (!In) throw std::runtime_error("cannot open scene " + Path);
  TScene S;
  const size_t Slash = Path.find_last_of('/');
  S.Name = Path.substr(Slash == std::string::npos ? 0 : Slash + 1);
  // The length test leaves a file called just ".txt" with its name; "a.txt" becomes "a".
  if (S.Name.size() > 4 && S.Name.substr(S.Name.size() - 4) == ".txt")
    S.Name.resize(S.Name.size() - 4);
  std::map<std::string, int> Index;
  std::string Line;
  int No = 0;
  // Throws on every call, so the code after a failed check may rely on that check having passed.
  // No is captured by reference and gives the current line, counted from 1.
  auto Fail = [&](const std::string& Why) {
    throw std::runtime_error(Path + ":" + std::to_string(No) + ": " + Why);
  };
  auto IsSide = [](const std::string& T) { return T == "L" || T == "R" || T == "T" || T == "B"; };
  while (std::getline(In, Line)) {
    ++No;
    if (const size_t Hash = Line.find('#'); Hash != std::string::npos) Line.resize(Hash);
    std::istringstream L(Line);
    std::string Kind;
    if (!(L >> Kind)) continue;
    if (Kind == "R") {
      TSceneRect R;
      if (!(L >> R.Id >> R.X >> R.Y >> R.W >> R.H)) Fail("bad rectangle");
      // The whole condition is negated so that a NaN size, which compares false with 0, is
      // rejected too.
      if (!(R.W > 0 && R.H > 0 && std::isfinite(R.X) && std::isfinite(R.Y) && std::isfinite(R.W) &&
            std::isfinite(R.H)))
        Fail("bad rectangle size");
      // The size before push_back is the index the rectangle is about to get, so this must run
      // first.
      if (!Index.emplace(R.Id, int(S.Rects.size())).second) Fail("duplicate shape " + R.Id);
      S.Rects.push_back(R);
    } else if (Kind == "C") {
      TSceneLink C;
      std::string A, SA, B, SB;
      if (!(L >> C.Id >> A >> SA >> B >> SB) || !IsSide(SA) || !IsSide(SB)) Fail("bad connector");
      const auto IA = Index.find(A), IB = Index.find(B);
      if (IA == Index.end() || IB == Index.end()) Fail("connector names an unknown shape");
      C.A = IA->second;
      C.B = IB->second;
      C.SideA = SA[0];
      C.SideB = SB[0];
      S.Links.push_back(C);
    } else {
      Fail("unknown item " + Kind);
    }
  }
  return S;
}

namespace {

struct TSplitMix {
  std::uint64_t State;
  std::uint64_t Next() {
    std::uint64_t Z = (State += 0x9e3779b97f4a7c15ULL);
    Z = (Z ^ (Z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94d049bb133111ebULL;
    return Z ^ (Z >> 31);
  }
  // Both ends are included: Int(30, 120) adds a remainder of 0..90 to 30. Hi must not be Lo - 1,
  // which would make the divisor zero.
  int Int(int Lo, int Hi) { return Lo + int(Next() % std::uint64_t(Hi - Lo + 1)); }
};

// Compares centres, with Y growing downwards. The longer axis decides and a tie goes to the
// horizontal: Dx = -40, Dy = 30 gives 'L'.
char FacingSide(const TSceneRect& A, const TSceneRect& B) {
  const double Dx = (B.X + B.W / 2) - (A.X + A.W / 2), Dy = (B.Y + B.H / 2) - (A.Y + A.H / 2);
  if (std::abs(Dx) >= std::abs(Dy)) return Dx >= 0 ? 'R' : 'L';
  return Dy >= 0 ? 'B' : 'T';
}

// An id such as "s12". Appended, not written as "s" + std::to_string(K): GCC 12 warns falsely
// (-Wrestrict) on that sum.
std::string Numbered(char Prefix, int K) {
  std::string Id(1, Prefix);
  Id += std::to_string(K);
  return Id;
}

}  // namespace

TScene GenerateScene(int Shapes, int Links, bool Near, std::uint64_t Seed) {
  TSplitMix Rng{Seed};
  TScene S;
  S.Name = std::string(Near ? "gen-near-" : "gen-rand-") + std::to_string(Shapes) + "x" +
           std::to_string(Links);
  // Page: shapes of mean area 75 x 50 cover about 20% of a 10:7 landscape page.
  const double Area = Shapes * 75.0 * 50.0 / 0.2;
  // For 50 shapes the area is 937500, giving a page of about 1157 x 810.
  const double PW = std::sqrt(Area * 10 / 7), PH = Area / PW;
  constexpr double Gap = 16;
  // K counts placed shapes and Tries all attempts, so a crowded page ends with fewer shapes
  // instead of looping forever.
  for (int K = 0, Tries = 0; K < Shapes && Tries < Shapes * 1000; ++Tries) {
    TSceneRect R;
    // The order of the draws is part of what a seed means; reordering them changes every generated
    // scene.
    R.W = Rng.Int(30, 120);
    R.H = Rng.Int(20, 80);
    R.X = Rng.Int(0, int(PW - R.W));
    R.Y = Rng.Int(0, int(PH - R.H));
    bool Clear = true;
    for (const TSceneRect& O : S.Rects)
      if (R.X < O.X + O.W + Gap && O.X < R.X + R.W + Gap && R.Y < O.Y + O.H + Gap &&
          O.Y < R.Y + R.H + Gap) {
        Clear = false;
        break;
      }
    if (!Clear) continue;
    R.Id = Numbered('s', K++);
    S.Rects.push_back(R);
  }
  const int N = int(S.Rects.size());
  std::set<std::pair<int, int>> Used;
  const char Sides[4] = {'L', 'R', 'T', 'B'};
  // With a single shape Dist would be empty and the draw from it would divide by zero, hence N >
  // 1.
  for (int K = 0, Tries = 0; K < Links && N > 1 && Tries < Links * 100; ++Tries) {
    const int A = Rng.Int(0, N - 1);
    // Drawn even when Near replaces it, so removing the draw would shift all later numbers.
    int B = Rng.Int(0, N - 1);
    if (Near) {
      // Distances run between top-left corners; equal ones are ordered by index, which keeps the
      // result repeatable.
      std::vector<std::pair<double, int>> Dist;
      for (int O = 0; O < N; ++O)
        if (O != A)
          Dist.emplace_back(std::hypot(S.Rects[size_t(O)].X - S.Rects[size_t(A)].X,
                                       S.Rects[size_t(O)].Y - S.Rects[size_t(A)].Y),
                            O);
      const size_t Keep = std::min<size_t>(8, Dist.size());
      std::partial_sort(Dist.begin(), Dist.begin() + long(Keep), Dist.end());
      B = Dist[size_t(Rng.Int(0, int(Keep) - 1))].second;
    }
    // The pair is stored smaller index first, so 7 to 3 counts as a repeat of 3 to 7.
    if (A == B || !Used.insert({std::min(A, B), std::max(A, B)}).second) continue;
    TSceneLink L;
    L.Id = Numbered('c', K++);
    L.A = A;
    L.B = B;
    const TSceneRect& RA = S.Rects[size_t(A)];
    const TSceneRect& RB = S.Rects[size_t(B)];
    // The fallback picks among all four sides, the facing one included.
    L.SideA = Rng.Int(0, 3) < 3 ? FacingSide(RA, RB) : Sides[Rng.Int(0, 3)];
    L.SideB = Rng.Int(0, 3) < 3 ? FacingSide(RB, RA) : Sides[Rng.Int(0, 3)];
    S.Links.push_back(L);
  }
  return S;
}

}  // namespace bench
