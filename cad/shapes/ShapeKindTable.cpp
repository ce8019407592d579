/*
 * Ties each shape kind to its drawing tool, its factory, an exact-class test and a point-count
 * test in one constant array. Both lookups scan that array from the top and return a pointer into
 * it, so a found row lives as long as the program and is not the caller's to free. The first match
 * wins: a tool or class name repeated lower down would never be reached.
 */
#include "shapes/ShapeKindTable.h"

#include <cstring>
#include <typeinfo>

#include "cad/ShapeKinds.h"

namespace cad::detail {

namespace {

// Instantiated per class so that every factory has the one signature a row can store; the caller
// owns the new shape.
template <class T>
std::unique_ptr<TMyShape> Make(TZiVAD* ACAD) {
  return std::make_unique<T>(ACAD);
}

// Compares the dynamic type, so a TMyText, though derived from TMyRectangle, gives false for the
// TMyRectangle row.
template <class T>
bool MadeHere(const TMyShape& S) {
  return typeid(S) == typeid(T);
}

constexpr bool Two(std::size_t N) { return N == 2; }
constexpr bool TwoOrMore(std::size_t N) { return N >= 2; }
constexpr bool Three(std::size_t N) { return N == 3; }
constexpr bool Four(std::size_t N) { return N == 4; }
constexpr bool OneOrMore(std::size_t N) { return N >= 1; }
// A poly-Bezier is a start point and three points per segment.
constexpr bool BezierCount(std::size_t N) { return N % 3 == 1; }
// For kinds that no number of points can make, such as TMyImage or TMyGroup.
constexpr bool Never(std::size_t) { return false; }

// Initialisers are positional and must follow the field order of TShapeKindRow. BezierCount
// accepts 1, 4 or 7 points but not 0 or 3.
constexpr TShapeKindRow Rows[] = {
    {&TMyRectangle::Kind, true, TDrawTool::SpRectangle, Make<TMyRectangle>, MadeHere<TMyRectangle>,
     Four},
    {&TMyEllipse::Kind, true, TDrawTool::SpEllipse, Make<TMyEllipse>, MadeHere<TMyEllipse>, Four},
    {&TMyText::Kind, true, TDrawTool::SpText, Make<TMyText>, MadeHere<TMyText>, Four},
    {&TMyImage::Kind, true, TDrawTool::SpImage, Make<TMyImage>, MadeHere<TMyImage>, Never},
    {&TMyLinkPoint::Kind, true, TDrawTool::SpLinkPoint, Make<TMyLinkPoint>, MadeHere<TMyLinkPoint>,
     Never},
    {&TMyLineLinkLine::Kind, true, TDrawTool::SpLineLinkLine, Make<TMyLineLinkLine>,
     MadeHere<TMyLineLinkLine>, OneOrMore},
    {&TMyLine::Kind, true, TDrawTool::SpLine, Make<TMyLine>, MadeHere<TMyLine>, Two},
    {&TMyRuleLine::Kind, true, TDrawTool::SpRuleLine, Make<TMyRuleLine>, MadeHere<TMyRuleLine>,
     Two},
    {&TMyPolyLine::Kind, true, TDrawTool::SpPolyLine, Make<TMyPolyLine>, MadeHere<TMyPolyLine>,
     TwoOrMore},
    {&TMyPolygon::Kind, true, TDrawTool::SpPolygon, Make<TMyPolygon>, MadeHere<TMyPolygon>,
     TwoOrMore},
    {&TMyLinkLine::Kind, true, TDrawTool::SpLinkLine, Make<TMyLinkLine>, MadeHere<TMyLinkLine>,
     Never},
    {&TMyElliArc::Kind, true, TDrawTool::SpElliArc, Make<TMyElliArc>, MadeHere<TMyElliArc>, Three},
    {&TMyPolyBezier::Kind, true, TDrawTool::SpPolyBezier, Make<TMyPolyBezier>,
     MadeHere<TMyPolyBezier>, BezierCount},
    {&TMyGroup::Kind, false, TDrawTool::SpSelecting, Make<TMyGroup>, MadeHere<TMyGroup>, Never},
    {&TMyCombine::Kind, false, TDrawTool::SpSelecting, Make<TMyCombine>, MadeHere<TMyCombine>,
     Never},
};

}  // namespace

std::span<const TShapeKindRow> ShapeKindTable() { return Rows; }

const TShapeKindRow* KindForTool(TDrawTool Tool) {
  // HasTool must be tested too: the TMyGroup and TMyCombine rows carry SpSelecting only as a
  // filler, so asking for that tool yields nullptr, not a group.
  for (const TShapeKindRow& R : Rows)
    if (R.HasTool && R.Tool == Tool) return &R;
  return nullptr;
}

const TShapeKindRow* KindForClassName(const char* ClassName) {
  // The match is exact and case-sensitive, and ClassName must not be null because strcmp reads it.
  for (const TShapeKindRow& R : Rows)
    if (std::strcmp(R.Kind->ClassName, ClassName) == 0) return &R;
  return nullptr;
}

}  // namespace cad::detail
