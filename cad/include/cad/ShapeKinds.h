// The shape kinds beyond rectangle, ellipse and group: lines, polylines, polygons, rule lines,
// texts, images, arcs, Bezier curves, link points and connector lines.
#pragma once

#include <vector>

#include "cad/Shapes.h"

namespace cad {

// ---------------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------------

// A straight line with optional arrowheads; the base of the line kinds.
class TMyLine : public TMyShape {
 public:
  // Takes the surface's arrow settings.
  explicit TMyLine(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyLine"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyShape::IsKind(K);
  }
  void DrawMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) override;
  void DrawHotPoints(TCanvas& Canvas) override;
  void DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2) override;
  bool CreateComplete(TMouseButton Button, TPoint P) override;
  void DrawRotating(TCanvas& Canvas, TMyPoint C, Extended AAngle) override;
  void MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint) override;
  void DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) override;
  void Draw(TCanvas& Canvas) override;
  // The length between the first two points; the chained kinds (polylines, connectors) keep
  // their Info.
  void MakeInfo(String& Text) override;
  int HotPointAt(TPoint P) override;
  // Within 8 device pixels of a segment.
  bool ContainsPoint(TCanvas& Canvas, TPoint P) override;
  // The end index i + 1 of the first segment i within 8 device pixels of P (where a node inserted
  // there goes); -1 and false when none is.
  bool SegmentIndexAt(TPoint P, int& Index) const;
  // One filled arrowhead with its tip at Tip (pulled back by ArrowOffset) and its line coming
  // from From, both in device units.
  void DrawArrowHead(TCanvas& Canvas, TMyPoint Tip, TMyPoint From);
  // A moved D device pixels toward B.
  [[nodiscard]] static TMyPoint ArrowTipOffset(TMyPoint A, TMyPoint B, int D);
  // The two barb ends of an arrowhead.
  struct TBarbs {
    // The barb ends.
    TMyPoint B1, B2;
  };
  // The barb ends of an arrowhead with tip A whose line comes from B: L long, Alpha radians to
  // either side of the line.
  [[nodiscard]] static TBarbs ArrowBarbs(TMyPoint A, TMyPoint B, int L, Double Alpha);
  // Node editing (the node tools): the device point P inserted as point Index (later points move
  // up; false for an index outside 0..PointCount-1), and what removing point Index would report:
  // Index when it may go, -8 when too few points would remain, -7 for a polygon's closing point,
  // -9 for an index that names no point.
  bool InsertNode(int Index, TPoint P);
  // What removing point Index would report (see InsertNode).
  [[nodiscard]] virtual int NodeRemovalCode(int Index) const;
  // Removes point Index when NodeRemovalCode allows it; false otherwise.
  virtual bool RemoveNode(int Index);
  [[nodiscard]] TPaintReach PaintReach(Double Z) const override;

  // Half opening angle of an arrowhead, in degrees.
  [[nodiscard]] int ArrowAngle() const { return FArrowAngle; }
  void SetArrowAngle(int V) { FArrowAngle = V; }
  // Barb length in logical pixels.
  [[nodiscard]] Byte ArrowLength() const { return FArrowLength; }
  void SetArrowLength(Byte V) { FArrowLength = V; }
  // Pull-back of the tip from the line's end, in device pixels.
  [[nodiscard]] Byte ArrowOffset() const { return FArrowOffset; }
  void SetArrowOffset(Byte V) { FArrowOffset = V; }
  // Where the line has arrowheads.
  [[nodiscard]] TArrowStyle ArrowStyle() const { return FArrowStyle; }
  void SetArrowStyle(TArrowStyle V) { FArrowStyle = V; }

  void AssignShape(const TMyShape& Source) override;

 protected:
  int FArrowAngle = 10;
  Byte FArrowLength = 30;
  Byte FArrowOffset = 0;
  TArrowStyle FArrowStyle = TArrowStyle::ANone;
};

// A line through several points.
class TMyPolyLine : public TMyLine {
 public:
  // A polyline starts without arrowheads whatever the surface's template says.
  explicit TMyPolyLine(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyPolyLine"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyLine::IsKind(K);
  }
  // A doubled last click (the same device point twice) ends the polyline; the double goes.
  bool CreateComplete(TMouseButton Button, TPoint P) override;
  // A polyline has no measurement text.
  void MakeInfo(String& Text) override;
};

// A closed, filled polygon.
class TMyPolygon : public TMyPolyLine {
 public:
  explicit TMyPolygon(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyPolygon"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyPolyLine::IsKind(K);
  }
  void DrawHotPoints(TCanvas& Canvas) override;
  // A click near the first point, or a doubled click, closes the polygon: the last point becomes
  // an exact copy of the first.
  bool CreateComplete(TMouseButton Button, TPoint P) override;
  // The first vertex and its closing copy move together.
  void MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint) override;
  void DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) override;
  void Draw(TCanvas& Canvas) override;
  // The area by the pixels the polygon covers when drawn at zoom 1 from its box's corner.
  void MakeInfo(String& Text) override;
  // Inside the outline (alternate fill), not near its edges.
  bool ContainsPoint(TCanvas& Canvas, TPoint P) override;
  // What removing point Index would report; the closing point never goes.
  [[nodiscard]] int NodeRemovalCode(int Index) const override;
  bool RemoveNode(int Index) override;
  // The number of pixels MakeInfo counts.
  [[nodiscard]] long long CoveredPixels() const;
  // The pattern sits on the polygon's own-frame box, turned back with the shape.
  [[nodiscard]] TMyPoint GradientOrigin(const TMyRect& OwnBounds) const override;
};

// A dimension line with ticks and its length text.
class TMyRuleLine : public TMyLine {
 public:
  // Arrowheads at both ends, 8-point font; keeps only the surface's ArrowOffset.
  explicit TMyRuleLine(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyRuleLine"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyLine::IsKind(K);
  }
  // Segments, arrowheads, a tick across each end and the length (or the host's text) written
  // along the line, upright; Angle becomes the line's direction.
  void Draw(TCanvas& Canvas) override;
  [[nodiscard]] TPaintReach PaintReach(Double) const override { return {0, true}; }

  // True: show UserInfo; False: show the measured length.
  [[nodiscard]] bool ShowUserInfo() const { return FShowUserInfo; }
  void SetShowUserInfo(bool V) { FShowUserInfo = V; }
  // The ticks at the ends.
  [[nodiscard]] TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle V) { FTickStyle = V; }
  // A text of the user shown with the length.
  [[nodiscard]] const String& UserInfo() const { return FUserInfo; }
  void SetUserInfo(const String& V) { FUserInfo = V; }

  // Copies the line, UserInfo, ShowUserInfo and TickStyle.
  void AssignShape(const TMyShape& Source) override;

 protected:
  bool FShowUserInfo = false;
  TTickStyle FTickStyle = TTickStyle::tsLine;
  String FUserInfo;
};

// A connector: a line whose ends may be attached to anchors of other shapes.
class TMyLinkLine : public TMyLine {
 public:
  // Takes the surface's LinkLineDrawStyle.
  explicit TMyLinkLine(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyLinkLine"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyLine::IsKind(K);
  }
  // A connector has no measurement text.
  void MakeInfo(String&) override {}
  [[nodiscard]] TPaintReach PaintReach(Double Z) const override;

  // How the connector is drawn: horizontal and vertical runs, or free.
  [[nodiscard]] TLinkLineDrawStyle LinkLineDrawStyle() const { return FLinkLineDrawStyle; }
  // lldsFree keeps the first and the last point; lldsHV routes the line again.
  void SetLinkLineDrawStyle(TLinkLineDrawStyle V);

  // Copies the line, the four end fields and the style (AutoRoute and HopSize stay the target's).
  void AssignShape(const TMyShape& Source) override;

  void EndCreate(TPoint DownPoint, TPoint UpPoint) override;
  void DrawHotPoints(TCanvas& Canvas) override;
  // Routes the rubber band from the start (its anchor when attached) to P2 and draws it.
  void DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2) override;
  // The rubber band's device points: routed (and stored as the points) in the lldsHV style, the
  // straight start-to-end segment in the lldsFree style.
  [[nodiscard]] TArrMyPoint RubberBand(TPoint P1, TPoint P2);
  // The style alone, for reading records: nothing is routed or cut.
  void StoreDrawStyle(TLinkLineDrawStyle V) { FLinkLineDrawStyle = V; }
  TCursor CursorAt(int X, int Y) override;
  bool CreateComplete(TMouseButton Button, TPoint P) override;
  void MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint) override;
  void DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) override;
  void Draw(TCanvas& Canvas) override;
  // Hot indices 0..n-1 are the points, n..2n-2 the segment midpoints (points only for lldsFree).
  int HotPointAt(TPoint P) override;

  // The shapes at the ends (nullptr when free) and the device points of the ends.
  [[nodiscard]] TMyShape* StartShape() const;
  // The shape at the end (last point), nullptr when that end is free.
  [[nodiscard]] TMyShape* EndShape() const;
  // The device position of the start's anchor, or of point 0 when the start is free.
  [[nodiscard]] TMyPoint StartAnchorPoint() const;
  // The device position of the end's anchor, or of the last point when the end is free.
  [[nodiscard]] TMyPoint EndAnchorPoint() const;
  // 1 for a mostly horizontal segment (a tie too), 2 for a mostly vertical one.
  [[nodiscard]] static int SegmentAxis(TMyPoint A, TMyPoint B);
  // The middle of segment A-B, measured along its axis from A.
  [[nodiscard]] static TMyPoint SegmentMidpoint(TMyPoint A, TMyPoint B);
  // Removes doubled points and near-straight bends (logical points; run by Draw).
  void TidyPoints();
  // The device points after dragging hot point H by (DX, DY) in the lldsHV style.
  [[nodiscard]] TArrMyPoint ReshapedPoints(int H, Double DX, Double DY) const;

  // Shape index and anchor index at each end; -1 when that end is free.
  int EndShapeIndex = -1;
  // Anchor index at the end; -1 when that end is free.
  int EndAnchor = -1;
  // Shape index at the start; -1 when that end is free.
  int StartShapeIndex = -1;
  // Anchor index at the start; -1 when that end is free.
  int StartAnchor = -1;
  // The whole route is recomputed when an attached shape changes; cleared by a hand-made bend.
  bool AutoRoute = true;
  // Radius of the hop at a crossing, in logical units.
  int HopSize = 8;

  // ===== obstacle-avoiding router =====
  // True when the obstacle-avoiding router found no way for this connector (drawn straight).
  [[nodiscard]] bool Unroutable() const { return FUnroutable; }

 private:
  friend class TZiVAD;
  bool FUnroutable = false;

 protected:
  TLinkLineDrawStyle FLinkLineDrawStyle = TLinkLineDrawStyle::lldsHV;
};

// ---------------------------------------------------------------------------------------------
// Box-like kinds
// ---------------------------------------------------------------------------------------------

// Text lines laid out in a box.
class TMyText : public TMyRectangle {
 public:
  explicit TMyText(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyText"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyRectangle::IsKind(K);
  }
  // The lines laid out in the box (the Info text when there are none), turned with the box; the
  // box itself only with IsBorder.
  void Draw(TCanvas& Canvas) override;
  // Lines as drawn: each entry of Lines, or with WordWrap each broken where the next character
  // no longer fits the box width BoxWidth (device pixels); every piece holds a character at least.
  [[nodiscard]] std::vector<String> WrappedLines(TCanvas& Canvas, int BoxWidth);
  // Each line to draw with the device point its text cell's top-left corner goes to.
  struct TPlacedLine {
    // The line's text.
    String Text;
    // The device point of its top-left corner.
    TPoint At;
  };
  // The lines to draw with where each goes.
  [[nodiscard]] std::vector<TPlacedLine> LaidOutLines(TCanvas& Canvas);
  [[nodiscard]] TPaintReach PaintReach(Double) const override { return {0, true}; }

  // The text, one entry per line; edited in place by the host.
  [[nodiscard]] TStrings& Lines() { return *FLines; }
  [[nodiscard]] const TStrings& Lines() const { return *FLines; }
  // Horizontal alignment of the lines.
  [[nodiscard]] TAlignment HAlignment() const { return FHAlignment; }
  void SetHAlignment(TAlignment V) { FHAlignment = V; }
  // Vertical alignment of the lines.
  [[nodiscard]] TVAlignment VAlignment() const { return FVAlignment; }
  void SetVAlignment(TVAlignment V) { FVAlignment = V; }
  // Whether lines wrap at the box width.
  [[nodiscard]] bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V) { FWordWrap = V; }
  // Whether the box is outlined.
  [[nodiscard]] bool IsBorder() const { return FIsBorder; }
  void SetIsBorder(bool V) { FIsBorder = V; }
  // Whether the box is filled.
  [[nodiscard]] bool IsSolid() const { return FIsSolid; }
  void SetIsSolid(bool V) { FIsSolid = V; }

  void AssignShape(const TMyShape& Source) override;
  // Mirror the box but relabel its corners, so the text itself never reads mirrored.
  void FlipHorizontal() override;
  void FlipVertical() override;
  // A text has no measurement: the text is its Info.
  void MakeInfo(String& Text) override;
  [[nodiscard]] bool DrawsInfoText() const override { return false; }

 protected:
  std::unique_ptr<TStringList> FLines;
  TAlignment FHAlignment = TAlignment::taCenter;
  TVAlignment FVAlignment = TVAlignment::vaMiddle;
  bool FWordWrap = false;
  bool FIsBorder = false;
  bool FIsSolid = true;
};

// A picture in a box, with pixel effects.
class TMyImage : public TMyRectangle {
 public:
  explicit TMyImage(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyImage"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyRectangle::IsKind(K);
  }
  // The picture through its effects, stretched to the box, turned and mirrored with the shape;
  // a grey frame with its diagonals when there is no picture (or it is too large to make).
  void Draw(TCanvas& Canvas) override;
  // Pixel effects on a 24-bit bitmap, in place.
  static void GrayScaleBitmap(TBitmap& B, bool Enabled);
  // Changes the contrast by Amount.
  static void ContrastBitmap(TBitmap& B, int Amount);
  // Changes the brightness by Amount.
  static void BrightnessBitmap(TBitmap& B, int Amount);

  // The picture; changed in place.
  [[nodiscard]] TBitmap& Bitmap() { return *FBitmap; }
  [[nodiscard]] const TBitmap& Bitmap() const { return *FBitmap; }
  // Copies Value and converts the copy to 24 bits; with four corners the box takes the picture's
  // pixel size at the current zoom from point 0. nullptr empties the picture.
  void SetBitmap(const TBitmap* Value);
  // Whether a frame is drawn around the picture.
  [[nodiscard]] bool Border() const { return FBorder; }
  void SetBorder(bool V) { FBorder = V; }
  // -255..255; other values are ignored.
  [[nodiscard]] int Brightness() const { return FBrightness; }
  void SetBrightness(int V);
  // Contrast change of the picture.
  [[nodiscard]] int Contrast() const { return FContrast; }
  void SetContrast(int V);
  // Whether the picture is shown in grey.
  [[nodiscard]] bool GrayScale() const { return FGrayScale; }
  void SetGrayScale(bool V) { FGrayScale = V; }
  // Also the bitmap's own transparency flag; True takes the colour from the bottom-left pixel.
  [[nodiscard]] bool Transparent() const { return FTransparent; }
  void SetTransparent(bool V);

  // Copies the picture and its settings only from an image of exactly this class.
  void AssignShape(const TMyShape& Source) override;

 protected:
  std::unique_ptr<TBitmap> FBitmap;
  bool FBorder = false;
  int FBrightness = 0;
  int FContrast = 0;
  bool FGrayScale = false;
  bool FTransparent = false;
};

// A link point: a small box whose centre is an anchor for connectors.
class TMyLinkPoint : public TMyRectangle {
 public:
  explicit TMyLinkPoint(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyLinkPoint"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyRectangle::IsKind(K);
  }

  // Side of the marker square in logical pixels.
  [[nodiscard]] Byte Size() const { return FSize; }
  void SetSize(Byte V) { FSize = V; }

  void DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2) override;
  // Only the first point counts: the square of side Size around it.
  void AddPoint(TPoint P) override;
  void Draw(TCanvas& Canvas) override;
  // No hot points: a link point is neither resized nor turned with the mouse.
  int HotPointAt(TPoint P) override;

 protected:
  Byte FSize = 8;
};

// A junction: a link point drawn onto a connector (the SpLineLinkLine tool).
class TMyLineLinkLine : public TMyLinkPoint {
 public:
  explicit TMyLineLinkLine(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyLineLinkLine"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyLinkPoint::IsKind(K);
  }
  // Dropped on a connector, the junction cuts it there.
  void EndCreate(TPoint DownPoint, TPoint UpPoint) override;
  void DrawHotPoints(TCanvas& Canvas) override;
  // The square, then one anchor at its centre.
  void AddPoint(TPoint P) override;
  void Draw(TCanvas& Canvas) override;
};

// ---------------------------------------------------------------------------------------------
// Curves
// ---------------------------------------------------------------------------------------------

// An arc through three points, on a circle or an ellipse.
class TMyElliArc : public TMyShape {
 public:
  explicit TMyElliArc(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyElliArc"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyShape::IsKind(K);
  }
  // The circle through three device points and the arc drawn on it from Q0 with growing angle.
  struct TCircleArc {
    bool Valid = false;  // false: Q1 = Q2 or the points are collinear, nothing is drawn
    // Centre and radius.
    double Cx = 0, Cy = 0, R = 0;
    // Start angle and angular step.
    double A0 = 0, DA = 0;  // start angle and angular step
    int N = 0;              // steps: the arc has N + 1 vertices
  };
  // The circle through Q0, Q1, Q2 and the arc on it.
  [[nodiscard]] static TCircleArc CircleArcGeometry(TPoint Q0, TPoint Q1, TPoint Q2);
  // The vertices DrawCircleArc draws, with the closing of ArcStyle; empty when nothing is drawn.
  [[nodiscard]] TArrPoint CircleArcVertices(TPoint Q0, TPoint Q1, TPoint Q2) const;
  // The vertices DrawConicArc draws, Q0 and Q2 included.
  [[nodiscard]] static TArrPoint ConicArcVertices(TPoint Q0, TPoint Q1, TPoint Q2);
  // How many steps the arc on the ellipse takes.
  [[nodiscard]] static int ConicArcSteps(TPoint Q0, TPoint Q1, TPoint Q2);
  // Draws the arc on the circle through the three points (filled with Fill).
  void DrawCircleArc(TCanvas& Canvas, TPoint Q0, TPoint Q1, TPoint Q2, bool Fill);
  // Draws the arc on the ellipse through the three points.
  void DrawConicArc(TCanvas& Canvas, TPoint Q0, TPoint Q1, TPoint Q2);
  void DrawMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) override;
  void DrawHotPoints(TCanvas& Canvas) override;
  void DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2) override;
  bool CreateComplete(TMouseButton Button, TPoint P) override;
  void DrawRotating(TCanvas& Canvas, TMyPoint C, Extended AAngle) override;
  void MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint) override;
  void DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) override;
  void Draw(TCanvas& Canvas) override;
  // Mirror, then swap the ends so that the arc still runs with growing angle.
  void FlipHorizontal() override;
  void FlipVertical() override;
  // The centre of the circle through the three points (the box centre when there is none).
  [[nodiscard]] TMyPoint GetCentre() const override;
  [[nodiscard]] TMyPoint GetZoomedCentre() const override;
  int HotPointAt(TPoint P) override;
  bool ContainsPoint(TCanvas& Canvas, TPoint P) override;
  [[nodiscard]] TPaintReach PaintReach(Double Z) const override;

  // Whether the arc lies on a circle or an ellipse.
  [[nodiscard]] TArcMode ArcMode() const { return FArcMode; }
  void SetArcMode(TArcMode V) { FArcMode = V; }
  // Closing and filling; circle mode only.
  [[nodiscard]] TArcStyle ArcStyle() const { return FArcStyle; }
  void SetArcStyle(TArcStyle V) { FArcStyle = V; }

  void AssignShape(const TMyShape& Source) override;

 protected:
  TArcMode FArcMode = TArcMode::amCircle;
  TArcStyle FArcStyle = TArcStyle::asArc;
};

// A chain of cubic Bezier segments.
class TMyPolyBezier : public TMyShape {
 public:
  explicit TMyPolyBezier(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyPolyBezier"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyShape::IsKind(K);
  }
  void DrawMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) override;
  void DrawHotPoints(TCanvas& Canvas) override;
  void DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2) override;
  // A double click (the last two points equal) ends the curve, padded to whole segments.
  bool CreateComplete(TMouseButton Button, TPoint P) override;
  void DrawRotating(TCanvas& Canvas, TMyPoint C, Extended AAngle) override;
  // A control point turns its partner about their node; a node carries both its controls.
  void MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint) override;
  void DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) override;
  // Each completed segment puts its end node halfway between its neighbouring controls.
  void AddPoint(TPoint P) override;
  void Draw(TCanvas& Canvas) override;
  int HotPointAt(TPoint P) override;
  bool ContainsPoint(TCanvas& Canvas, TPoint P) override;
  // The point halfway between A and B.
  [[nodiscard]] static TMyPoint Midpoint(TMyPoint A, TMyPoint B);
  // A start point and three points per segment: the only counts that make a curve.
  [[nodiscard]] bool IsWholeCurve() const;
};

}  // namespace cad
