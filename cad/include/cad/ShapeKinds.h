// The shape kinds beyond rectangle, ellipse and group: lines, polylines, polygons, rule lines,
// texts, images, arcs, Bezier curves, link points and connector lines.
#pragma once

#include "cad/Shapes.h"

namespace cad {

class TMyLine : public TMyShape {
 public:
  explicit TMyLine(TZiVAD* ACAD);
  [[nodiscard]] const char* ClassName() const override { return "TMyLine"; }
};

class TMyPolyLine : public TMyLine {
 public:
  explicit TMyPolyLine(TZiVAD* ACAD);
  [[nodiscard]] const char* ClassName() const override { return "TMyPolyLine"; }
};

class TMyPolygon : public TMyPolyLine {
 public:
  explicit TMyPolygon(TZiVAD* ACAD);
  [[nodiscard]] const char* ClassName() const override { return "TMyPolygon"; }
};

class TMyRuleLine : public TMyLine {
 public:
  explicit TMyRuleLine(TZiVAD* ACAD);
  [[nodiscard]] const char* ClassName() const override { return "TMyRuleLine"; }
};

class TMyLinkLine : public TMyLine {
 public:
  explicit TMyLinkLine(TZiVAD* ACAD);
  [[nodiscard]] const char* ClassName() const override { return "TMyLinkLine"; }
  int EndShapeIndex = -1;
  int EndAnchor = -1;
  int StartShapeIndex = -1;
  int StartAnchor = -1;
};

class TMyText : public TMyRectangle {
 public:
  explicit TMyText(TZiVAD* ACAD);
  [[nodiscard]] const char* ClassName() const override { return "TMyText"; }
};

class TMyImage : public TMyRectangle {
 public:
  explicit TMyImage(TZiVAD* ACAD);
  [[nodiscard]] const char* ClassName() const override { return "TMyImage"; }
};

class TMyLinkPoint : public TMyRectangle {
 public:
  explicit TMyLinkPoint(TZiVAD* ACAD);
  [[nodiscard]] const char* ClassName() const override { return "TMyLinkPoint"; }
};

class TMyLineLinkLine : public TMyLinkPoint {
 public:
  explicit TMyLineLinkLine(TZiVAD* ACAD);
  [[nodiscard]] const char* ClassName() const override { return "TMyLineLinkLine"; }
};

class TMyElliArc : public TMyShape {
 public:
  explicit TMyElliArc(TZiVAD* ACAD);
  [[nodiscard]] const char* ClassName() const override { return "TMyElliArc"; }
};

class TMyPolyBezier : public TMyShape {
 public:
  explicit TMyPolyBezier(TZiVAD* ACAD);
  [[nodiscard]] const char* ClassName() const override { return "TMyPolyBezier"; }
};

}  // namespace cad
