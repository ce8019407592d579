// The shape model: TMyShape, the base of every figure a surface holds, and the class tree.
#pragma once

#include <memory>

#include "cad/Geometry.h"
#include "cad/Types.h"

namespace cad {

// Colour of every selection handle of an unlocked shape, shared by all surfaces of the program;
// only a surface's ColorOfHot setter changes it.
extern TColor HotMarkColor;

// Gradient and bitmap helpers shared by the gradient fill and the image shape.
void MirrorBitmap(TBitmap& Bitmap, bool Horz, bool Vert);
// nullptr when the picture would be too large to make.
[[nodiscard]] std::unique_ptr<TBitmap> StretchRotateBitmap(const TBitmap& Src, int W, int H,
                                                           Double Angle);

// The identity of one shape class. Each class holds one as its static member Kind; a shape answers
// IsKind for its own class and every class it derives from, so a kind test needs no run-time type
// information and ShapeCast below is the one way code asks a shape what it is.
struct TShapeKindTag {
  const char* ClassName;
};

// Device pixels a shape paints beyond its points at a zoom, for the repaint cull.
struct TPaintReach {
  double Pixels = 0;
  // What it paints is not bounded by its points at all (text laid out from the box, an arc
  // through three points, a length text).
  bool Unbounded = false;
};

// =============================================================================================
// TMyShape
// =============================================================================================

class TMyShape : public TComponent {
 public:
  // The virtual constructor: every class takes its surface.
  explicit TMyShape(TZiVAD* ACAD);
  ~TMyShape() override;

  static constexpr TShapeKindTag Kind{"TMyShape"};
  [[nodiscard]] virtual const char* ClassName() const { return Kind.ClassName; }
  // True for this shape's own class and every class it derives from.
  [[nodiscard]] virtual bool IsKind(const TShapeKindTag& K) const { return &K == &Kind; }
  void SetName(const String& NewName) override;

  // ----- published properties -----
  [[nodiscard]] Single Angle() const { return FAngle; }
  void SetAngle(Single A);
  [[nodiscard]] TBrush& Brush() { return *FBrush; }
  [[nodiscard]] const TBrush& Brush() const { return *FBrush; }
  void SetBrush(const TBrush& V);
  [[nodiscard]] const String& Caption() const { return FCaption; }
  void SetCaption(const String& V) { FCaption = V; }
  [[nodiscard]] bool CaptionShow() const { return FCaptionShow; }
  void SetCaptionShow(bool V) { FCaptionShow = V; }
  [[nodiscard]] TColor ColorBegin() const { return FColorBegin; }
  void SetColorBegin(TColor V);
  [[nodiscard]] TColor ColorEnd() const { return FColorEnd; }
  void SetColorEnd(TColor V);
  [[nodiscard]] TFont& Font() { return *FFont; }
  [[nodiscard]] const TFont& Font() const { return *FFont; }
  void SetFont(const TFont& V);
  [[nodiscard]] TGradientStyle GradientStyle() const { return FGradientStyle; }
  void SetGradientStyle(TGradientStyle V);
  [[nodiscard]] const String& Info() const { return FInfo; }
  void SetInfo(const String& V) { FInfo = V; }
  [[nodiscard]] bool IsFlipHorz() const { return FIsFlipHorz; }
  void SetIsFlipHorz(bool V);  // mirrors whatever the value; the flag toggles
  [[nodiscard]] bool IsFlipVert() const { return FIsFlipVert; }
  void SetIsFlipVert(bool V);
  [[nodiscard]] bool Locked() const { return FLocked; }
  void SetLocked(bool V);
  [[nodiscard]] int LogHeight() const { return FLogHeight; }
  void SetLogHeight(int V) { FLogHeight = V; }
  [[nodiscard]] bool LogUse() const { return FLogUse; }
  void SetLogUse(bool V) { FLogUse = V; }
  [[nodiscard]] int LogWidth() const { return FLogWidth; }
  void SetLogWidth(int V) { FLogWidth = V; }
  [[nodiscard]] TStrings& MultiInfo() { return *FMultiInfo; }
  [[nodiscard]] const TStrings& MultiInfo() const { return *FMultiInfo; }
  void SetMultiInfo(const TStrings& V);
  [[nodiscard]] TAlignment MultiInfoAlignment() const { return FMultiInfoAlignment; }
  void SetMultiInfoAlignment(TAlignment V) { FMultiInfoAlignment = V; }
  [[nodiscard]] TPen& Pen() { return *FPen; }
  [[nodiscard]] const TPen& Pen() const { return *FPen; }
  void SetPen(const TPen& V);
  [[nodiscard]] bool ResizeEnable() const { return FResizeEnable; }
  void SetResizeEnable(bool V) { FResizeEnable = V; }
  // The shape owns the object it holds and frees it when it is replaced or the shape goes.
  [[nodiscard]] TUserData* UserData() const { return FUserData.get(); }
  void SetUserData(std::unique_ptr<TUserData> V) { FUserData = std::move(V); }
  [[nodiscard]] bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  TNotifyEvent OnClick;

  // ----- public state -----
  TZiVAD* Surface = nullptr;
  TArrMyPoint Points;
  TArrMyPoint Anchors;
  TMyPoint Centre;
  TMyPoint InfoPos;
  int HotIndex = -1;
  int ParentIndex = -1;
  TMyShapeNo Children;
  TMyShapeNo LinkLines;
  int ShapeIndex = 0;
  int ShapeId = 0;
  int LayerId = 0;

 protected:
  // Set by the connector line's constructor: deleting a shape renumbers connector ends, and
  // asking the flag is far cheaper than a type cast on every shape of the surface.
  bool FIsLinkLine = false;

 private:
  // The surface's own bookkeeping: the surface that stores this shape, and the id under which
  // it is registered there for look-ups by id.
  friend class TZiVAD;
  TZiVAD* FStoredIn = nullptr;
  int FRegisteredId = 0;

 public:
  // True when this shape is one of the shapes Surface owns in its Shapes.
  [[nodiscard]] bool IsStoredIn(const TZiVAD& Owner) const;

 public:
  std::unique_ptr<TBitmap> FillBitmap;

  // The surface's LockShapeTree sets the flag of each shape of a tree with this (the Locked
  // setter itself would start the tree walk again).
  void SetLockedState(bool V) { FLocked = V; }

  // ----- relations -----
  void AddLinkLine(std::uint32_t Index);
  void RemoveLinkLine(int Index);
  [[nodiscard]] bool IsGrouped() const { return ParentIndex >= 0; }
  [[nodiscard]] bool HasChildren() const { return !Children.empty(); }
  [[nodiscard]] bool HasLinkLines() const { return !LinkLines.empty(); }
  // True for a connector line (TMyLinkLine and the classes derived from it).
  [[nodiscard]] bool IsLinkLine() const { return FIsLinkLine; }

  // ----- the virtual interface, in slot order -----
  virtual void MoveFromTo(TPoint FromPoint, TPoint ToPoint);                           // 1
  virtual void MoveBy(Double DX, Double DY);                                           // 2
  virtual void DrawMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint);          // 3
  virtual void EndCreate(TPoint DownPoint, TPoint UpPoint);                            // 4
  virtual void DrawHotPoints(TCanvas& Canvas);                                         // 5
  virtual void DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2);                    // 6
  virtual void MeasureText(TPoint P1, TPoint P2, String& Text);                        // 7
  virtual TCursor CursorAt(int X, int Y);                                              // 8
  virtual bool CreateComplete(TMouseButton Button, TPoint P);                          // 9
  virtual void RotateAround(TMyPoint C, Double AAngle);                                // 10
  virtual void DrawRotating(TCanvas& Canvas, TMyPoint C, Extended AAngle);             // 11
  virtual void MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint);                     // 12
  virtual void DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint);  // 13
  virtual void AddPoint(TPoint P);                                                     // 14
  // 15, CreateOnSurface, is each class's constructor.
  virtual void AssignShape(const TMyShape& Source);          // 16
  virtual void AssignUnlinked(const TMyShape& Source);       // 17
  virtual void Draw(TCanvas& Canvas);                        // 18
  virtual void FlipHorizontal();                             // 19
  virtual void FlipVertical();                               // 20
  [[nodiscard]] virtual TMyPoint GetCentre() const;          // 21
  [[nodiscard]] virtual TMyPoint GetZoomedCentre() const;    // 22
  virtual void MakeInfo(String& Text);                       // 23
  [[nodiscard]] virtual TMyPoint GetPoint(int Index) const;  // 24
  virtual int HotPointAt(TPoint P);                          // 25
  virtual bool ContainsPoint(TCanvas& Canvas, TPoint P);     // 26
  virtual void LoadFromStream(TStream& Stream);              // 27
  virtual void SaveToStream(TStream& Stream);                // 28
  // Whether the Info text and its mark are drawn beside the shape (a text shows its own words).
  [[nodiscard]] virtual bool DrawsInfoText() const { return true; }
  // How far this shape alone (not its members) paints beyond its points and anchors at zoom Z.
  [[nodiscard]] virtual TPaintReach PaintReach(Double Z) const;
  // The logical top-left corner of the box the gradient picture is laid in; OwnBounds is the
  // points' box in the shape's own frame.
  [[nodiscard]] virtual TMyPoint GradientOrigin(const TMyRect& OwnBounds) const;

  // ----- point access -----
  [[nodiscard]] int PointCount() const { return int(Points.size()); }
  [[nodiscard]] TMyPoint ZoomedPoint(int Index) const;
  void SetPoint(int Index, TMyPoint P);
  void SetZoomedPoint(int Index, TMyPoint P);
  void MovePoint(int Index, Extended DX, Extended DY);
  void AppendZoomedPoint(TMyPoint P);
  void ClearPoints() { Points.clear(); }
  [[nodiscard]] int AnchorCount() const { return int(Anchors.size()); }
  [[nodiscard]] TMyPoint GetAnchor(int Index) const;
  [[nodiscard]] TMyPoint ZoomedAnchor(int Index) const;
  void SetAnchor(int Index, TMyPoint P);
  // Appends a logical anchor point (it then moves, turns and mirrors with the points).
  void AddAnchor(TMyPoint Logical);
  void MoveAnchor(int Index, Double DX, Double DY);
  [[nodiscard]] TMyPoint ToZoomed(TMyPoint P) const;
  [[nodiscard]] Double Zoom() const;  // the surface's zoom

  // ----- extents and transformations -----
  [[nodiscard]] TMyPoint BoundsCorner(int K) const;
  [[nodiscard]] Single BoundsWidth() const;
  [[nodiscard]] Single BoundsHeight() const;
  // The box of the points in the shape's own (unturned) frame, and its sides rounded to whole
  // units.
  [[nodiscard]] TMyRect UnrotatedBounds() const;
  [[nodiscard]] static Single RoundedWidth(const TMyRect& R);
  [[nodiscard]] static Single RoundedHeight(const TMyRect& R);
  [[nodiscard]] Single UnrotatedWidth() const;
  [[nodiscard]] Single UnrotatedHeight() const;
  void OffsetPoints(Extended DX, Extended DY);
  void ScaleAbout(TMyPoint Fixed, TMyPoint C, Double SX, Double SY);
  [[nodiscard]] Extended RotationAngle(TMyPoint FromPoint, TMyPoint ToPoint, TMyPoint C) const;
  [[nodiscard]] bool InfoPosHit(TPoint P) const;
  int AnchorAt(TMyPoint P);

  // ----- drawing base -----
  void PrepareCanvas(TCanvas& Canvas);
  void PrepareArrowCanvas(TCanvas& Canvas);
  // Selects the geometric pen; returns what RestoreGeometricPen needs to put the old pen back.
  std::optional<TGeometricPen> SelectGeometricPen(TCanvas& Canvas, TPenStyle Style, int Width,
                                                  TColor Color, bool& Selected);
  void FillAndStrokePolygon(TCanvas& Canvas, const TArrPoint& Pts, bool Fill, int Count);
  void DrawSegment(TCanvas& Canvas, TMyPoint A, TMyPoint B);
  void DrawHotMark(TCanvas& Canvas, TMyPoint P);
  void DrawInfoMark(TCanvas& Canvas, TMyPoint P);
  void DrawAnchorMarks(TCanvas& Canvas);
  void DrawAnchorHighlight(TCanvas& Canvas, TMyPoint P);
  void DrawInfoText(TCanvas& Canvas);
  void DrawRotatedText(TCanvas& Canvas, int X, int Y, const String& Text, const TFont& AFont,
                       Double AAngle, Double AZoom);
  [[nodiscard]] TPoint RotatedTextExtent(TCanvas& Canvas, const String& Text, Double AZoom,
                                         Double AAngle, const TFont& AFont);

  // ----- gradient -----
  void RebuildGradient();
  void PaintGradientInRegion(TCanvas& Canvas, const TRegion& Region);

 protected:
  // Copies the look (pen, brush, font, gradient colours and style) to every member.
  void PassLookToMembers();
  void PassFontToMembers();
  // Shared body of AssignShape / AssignUnlinked.
  void AssignCommon(const TMyShape& Source, bool WithRelations);
  // Copies a brush, giving this shape its own copy of a pattern bitmap.
  void CopyBrush(const TBrush& Source);

  Single FAngle = 0;
  std::unique_ptr<TBrush> FBrush;
  String FCaption;
  bool FCaptionShow = true;
  TColor FColorBegin = 16777215;
  TColor FColorEnd = 0;
  std::unique_ptr<TFont> FFont;
  TGradientStyle FGradientStyle = TGradientStyle::gsNone;
  String FInfo;
  bool FIsFlipHorz = false;
  bool FIsFlipVert = false;
  bool FLocked = false;
  int FLogHeight = 10;
  bool FLogUse = false;
  int FLogWidth = 10;
  std::unique_ptr<TStringList> FMultiInfo;
  TAlignment FMultiInfoAlignment = TAlignment::taLeftJustify;
  std::unique_ptr<TPen> FPen;
  bool FResizeEnable = true;
  std::unique_ptr<TUserData> FUserData;
  bool FVisible = true;
  // The pattern bitmap of the brush, when it has one; the brush only refers to it.
  std::unique_ptr<TBitmap> FBrushPattern;
  // Set while this shape passes its look on, so that a member list leading back here ends.
  bool FPassingLook = false;
};

// =============================================================================================
// Box-like shapes
// =============================================================================================

class TMyRectangle : public TMyShape {
 public:
  explicit TMyRectangle(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyRectangle"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyShape::IsKind(K);
  }

  [[nodiscard]] bool AssociateSideResizing() const { return FAssociateSideResizing; }
  void SetAssociateSideResizing(bool V) { FAssociateSideResizing = V; }
  [[nodiscard]] bool ShowSideHot() const { return FShowSideHot; }
  void SetShowSideHot(bool V) { FShowSideHot = V; }
  [[nodiscard]] bool ShowHorizontalSideHot() const { return FShowHorizontalSideHot; }
  void SetShowHorizontalSideHot(bool V) { FShowHorizontalSideHot = V; }
  [[nodiscard]] bool ShowVerticalSideHot() const { return FShowVerticalSideHot; }
  void SetShowVerticalSideHot(bool V) { FShowVerticalSideHot = V; }

  void DrawMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) override;
  void DrawHotPoints(TCanvas& Canvas) override;
  void DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2) override;
  void MeasureText(TPoint P1, TPoint P2, String& Text) override;
  TCursor CursorAt(int X, int Y) override;
  bool CreateComplete(TMouseButton Button, TPoint P) override;
  void DrawRotating(TCanvas& Canvas, TMyPoint C, Extended AAngle) override;
  void MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint) override;
  void DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) override;
  void AddPoint(TPoint P) override;
  void Draw(TCanvas& Canvas) override;
  [[nodiscard]] TMyPoint GetCentre() const override;
  [[nodiscard]] TMyPoint GetZoomedCentre() const override;
  void MakeInfo(String& Text) override;
  [[nodiscard]] TMyPoint GetPoint(int Index) const override;
  int HotPointAt(TPoint P) override;
  bool ContainsPoint(TCanvas& Canvas, TPoint P) override;

  void DrawQuadOutline(TCanvas& Canvas, const TPoint P[4]);

 protected:
  bool FAssociateSideResizing = false;
  bool FShowSideHot = true;
  bool FShowHorizontalSideHot = true;
  bool FShowVerticalSideHot = true;
};

class TMyEllipse : public TMyRectangle {
 public:
  explicit TMyEllipse(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyEllipse"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyRectangle::IsKind(K);
  }
  void DrawMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) override;
  void DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2) override;
  void Draw(TCanvas& Canvas) override;
  void MakeInfo(String& Text) override;
  [[nodiscard]] TPaintReach PaintReach(Double Z) const override;
  // The 73 device vertices of the outline (every 5 degrees, the first repeated) about C.
  [[nodiscard]] TArrPoint OutlineVertices(TMyPoint C) const;
};

class TMyGroup : public TMyRectangle {
 public:
  explicit TMyGroup(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyGroup"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyRectangle::IsKind(K);
  }
  void Draw(TCanvas& Canvas) override;
};

class TMyCombine : public TMyGroup {
 public:
  explicit TMyCombine(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyCombine"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyGroup::IsKind(K);
  }
};

// The one way to ask what a shape is: S as a T when S is of class T or derived from it, else
// nullptr.
template <class T>
[[nodiscard]] T* ShapeCast(TMyShape* S) {
  return S && S->IsKind(T::Kind) ? static_cast<T*>(S) : nullptr;
}
template <class T>
[[nodiscard]] const T* ShapeCast(const TMyShape* S) {
  return S && S->IsKind(T::Kind) ? static_cast<const T*>(S) : nullptr;
}

}  // namespace cad
