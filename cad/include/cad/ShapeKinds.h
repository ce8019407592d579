// The shape kinds beyond rectangle, ellipse and group: lines, polylines, polygons, rule lines,
// texts, images, arcs, Bezier curves, link points and connector lines.
#pragma once

#include "cad/Shapes.h"

namespace cad {

// ---------------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------------

class TMyLine : public TMyShape {
 public:
  // Takes the surface's arrow settings.
  explicit TMyLine(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyLine"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyShape::IsKind(K);
  }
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
  [[nodiscard]] TArrowStyle ArrowStyle() const { return FArrowStyle; }
  void SetArrowStyle(TArrowStyle V) { FArrowStyle = V; }

  void AssignShape(const TMyShape& Source) override;

 protected:
  int FArrowAngle = 10;
  Byte FArrowLength = 30;
  Byte FArrowOffset = 0;
  TArrowStyle FArrowStyle = TArrowStyle::ANone;
};

class TMyPolyLine : public TMyLine {
 public:
  // A polyline starts without arrowheads whatever the surface's template says.
  explicit TMyPolyLine(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyPolyLine"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyLine::IsKind(K);
  }
};

class TMyPolygon : public TMyPolyLine {
 public:
  explicit TMyPolygon(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyPolygon"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyPolyLine::IsKind(K);
  }
  // The pattern sits on the polygon's own-frame box, turned back with the shape.
  [[nodiscard]] TMyPoint GradientOrigin(const TMyRect& OwnBounds) const override;
};

class TMyRuleLine : public TMyLine {
 public:
  // Arrowheads at both ends, 8-point font; keeps only the surface's ArrowOffset.
  explicit TMyRuleLine(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyRuleLine"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyLine::IsKind(K);
  }
  [[nodiscard]] TPaintReach PaintReach(Double) const override { return {0, true}; }

  // True: show UserInfo; False: show the measured length.
  [[nodiscard]] bool ShowUserInfo() const { return FShowUserInfo; }
  void SetShowUserInfo(bool V) { FShowUserInfo = V; }
  [[nodiscard]] TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle V) { FTickStyle = V; }
  [[nodiscard]] const String& UserInfo() const { return FUserInfo; }
  void SetUserInfo(const String& V) { FUserInfo = V; }

  // Copies the line, UserInfo, ShowUserInfo and TickStyle.
  void AssignShape(const TMyShape& Source) override;

 protected:
  bool FShowUserInfo = false;
  TTickStyle FTickStyle = TTickStyle::tsLine;
  String FUserInfo;
};

class TMyLinkLine : public TMyLine {
 public:
  // Takes the surface's LinkLineDrawStyle.
  explicit TMyLinkLine(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyLinkLine"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyLine::IsKind(K);
  }
  [[nodiscard]] TPaintReach PaintReach(Double Z) const override;

  [[nodiscard]] TLinkLineDrawStyle LinkLineDrawStyle() const { return FLinkLineDrawStyle; }
  void SetLinkLineDrawStyle(TLinkLineDrawStyle V) { FLinkLineDrawStyle = V; }

  // Copies the line, the four end fields and the style (AutoRoute and HopSize stay the target's).
  void AssignShape(const TMyShape& Source) override;

  // Shape index and anchor index at each end; -1 when that end is free.
  int EndShapeIndex = -1;
  int EndAnchor = -1;
  int StartShapeIndex = -1;
  int StartAnchor = -1;
  // The whole route is recomputed when an attached shape changes; cleared by a hand-made bend.
  bool AutoRoute = true;
  // Radius of the hop at a crossing, in logical units.
  int HopSize = 8;

 protected:
  TLinkLineDrawStyle FLinkLineDrawStyle = TLinkLineDrawStyle::lldsHV;
};

// ---------------------------------------------------------------------------------------------
// Box-like kinds
// ---------------------------------------------------------------------------------------------

class TMyText : public TMyRectangle {
 public:
  explicit TMyText(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyText"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyRectangle::IsKind(K);
  }
  [[nodiscard]] TPaintReach PaintReach(Double) const override { return {0, true}; }

  // The text, one entry per line; edited in place by the host.
  [[nodiscard]] TStrings& Lines() { return *FLines; }
  [[nodiscard]] const TStrings& Lines() const { return *FLines; }
  [[nodiscard]] TAlignment HAlignment() const { return FHAlignment; }
  void SetHAlignment(TAlignment V) { FHAlignment = V; }
  [[nodiscard]] TVAlignment VAlignment() const { return FVAlignment; }
  void SetVAlignment(TVAlignment V) { FVAlignment = V; }
  [[nodiscard]] bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V) { FWordWrap = V; }
  [[nodiscard]] bool IsBorder() const { return FIsBorder; }
  void SetIsBorder(bool V) { FIsBorder = V; }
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

class TMyImage : public TMyRectangle {
 public:
  explicit TMyImage(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyImage"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyRectangle::IsKind(K);
  }

  [[nodiscard]] TBitmap& Bitmap() { return *FBitmap; }
  [[nodiscard]] const TBitmap& Bitmap() const { return *FBitmap; }
  // Converts Value to 24 bits and copies it; with four corners the box takes the picture's pixel
  // size at the current zoom from point 0. nullptr empties the picture.
  void SetBitmap(TBitmap* Value);
  [[nodiscard]] bool Border() const { return FBorder; }
  void SetBorder(bool V) { FBorder = V; }
  // -255..255; other values are ignored.
  [[nodiscard]] int Brightness() const { return FBrightness; }
  void SetBrightness(int V);
  [[nodiscard]] int Contrast() const { return FContrast; }
  void SetContrast(int V);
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

 protected:
  Byte FSize = 8;
};

class TMyLineLinkLine : public TMyLinkPoint {
 public:
  explicit TMyLineLinkLine(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyLineLinkLine"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyLinkPoint::IsKind(K);
  }
};

// ---------------------------------------------------------------------------------------------
// Curves
// ---------------------------------------------------------------------------------------------

class TMyElliArc : public TMyShape {
 public:
  explicit TMyElliArc(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyElliArc"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyShape::IsKind(K);
  }
  [[nodiscard]] TPaintReach PaintReach(Double) const override { return {0, true}; }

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

class TMyPolyBezier : public TMyShape {
 public:
  explicit TMyPolyBezier(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyPolyBezier"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyShape::IsKind(K);
  }
};

}  // namespace cad
