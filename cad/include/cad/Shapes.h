// The shape model: TMyShape, the base of every figure a surface holds, and the class tree.
#pragma once

#include <cstddef>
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
  // The class name, as ClassName() reports it.
  const char* ClassName;
};

// Device pixels a shape paints beyond its points at a zoom, for the repaint cull.
struct TPaintReach {
  // How many device pixels beyond the points.
  double Pixels = 0;
  // What it paints is not bounded by its points at all (text laid out from the box, an arc
  // through three points, a length text).
  bool Unbounded = false;
  // How far the pen's joins reach beyond the points, in pen widths: a mitre's tip lies up to five
  // from its corner (a sharper one is bevelled); an outline of right angles reaches under one.
  double JoinWidths = 5;
};

// Owns an object that most holders never use, made (default-constructed) on first access: a
// drawing of many shapes without a gradient then carries a null pointer per shape, not a bitmap.
// Access through a const holder makes it as well, so the object always appears to be there.
template <class T>
class TMadeOnUse {
 public:
  TMadeOnUse() = default;
  TMadeOnUse(const TMadeOnUse&) = delete;
  TMadeOnUse& operator=(const TMadeOnUse&) = delete;
  // Replaces the object; an empty pointer leaves a fresh one to be made on the next access.
  TMadeOnUse& operator=(std::unique_ptr<T> V) {
    FObject = std::move(V);
    return *this;
  }
  // The object, made now if it was not yet.
  [[nodiscard]] T* get() const {
    if (!FObject) FObject = std::make_unique<T>();
    return FObject.get();
  }
  // The object, made now if it was not yet.
  T& operator*() const { return *get(); }
  // The object, made now if it was not yet.
  T* operator->() const { return get(); }
  // Whether the object exists yet; asking does not make it.
  [[nodiscard]] bool Made() const { return FObject != nullptr; }
  // Access never yields a null pointer.
  friend bool operator==(const TMadeOnUse&, std::nullptr_t) { return false; }

 private:
  mutable std::unique_ptr<T> FObject;
};

// =============================================================================================
// TMyShape
// =============================================================================================

// The base of every figure a surface holds: points, look, relations to other shapes by index, and
// the virtual behaviour each kind overrides.
class TMyShape : public TComponent {
 public:
  // The virtual constructor: every class takes its surface.
  explicit TMyShape(TZiVAD* ACAD);
  ~TMyShape() override;

  static constexpr TShapeKindTag Kind{"TMyShape"};
  // The class's own name ("TMyRectangle"), used by the journal, the records and
  // CreateShapeByClassName.
  [[nodiscard]] virtual const char* ClassName() const { return Kind.ClassName; }
  // True for this shape's own class and every class it derives from.
  [[nodiscard]] virtual bool IsKind(const TShapeKindTag& K) const { return &K == &Kind; }
  // Renames the shape; the component's own name checks run first.
  void SetName(const String& NewName) override;

  // ----- published properties -----
  // The turn of the shape in radians (within -2π..2π); setting it turns the shape by the
  // difference.
  [[nodiscard]] Single Angle() const { return FAngle; }
  void SetAngle(Single A);
  // The fill of the shape; changed in place.
  [[nodiscard]] TBrush& Brush() { return FBrush; }
  [[nodiscard]] const TBrush& Brush() const { return FBrush; }
  void SetBrush(const TBrush& V);
  // A caption, shown as the hover hint.
  [[nodiscard]] const String& Caption() const { return FCaption; }
  void SetCaption(const String& V) { FCaption = V; }
  // Whether Info and MultiInfo are painted.
  [[nodiscard]] bool CaptionShow() const { return FCaptionShow; }
  void SetCaptionShow(bool V) { FCaptionShow = V; }
  // First colour of the gradient fill.
  [[nodiscard]] TColor ColorBegin() const { return FColorBegin; }
  void SetColorBegin(TColor V);
  // Second colour of the gradient fill.
  [[nodiscard]] TColor ColorEnd() const { return FColorEnd; }
  void SetColorEnd(TColor V);
  // The font of the shape's texts; changed in place. The shape makes its own font object on
  // first access; until then it shares the look with the shapes made alongside it.
  [[nodiscard]] TFont& Font() { return OwnFont(); }
  [[nodiscard]] const TFont& Font() const { return OwnFont(); }
  void SetFont(const TFont& V);
  // What the font is, without making the shape its own font object (painting reads this).
  [[nodiscard]] const TFont& FontLook() const { return FFont ? *FFont : *FSharedFont; }
  // The gradient fill style (gsNone for none).
  [[nodiscard]] TGradientStyle GradientStyle() const { return FGradientStyle; }
  void SetGradientStyle(TGradientStyle V);
  // The text painted at InfoPos; measurement texts are written here.
  [[nodiscard]] const String& Info() const { return FInfo; }
  void SetInfo(const String& V) { FInfo = V; }
  // Whether the shape is mirrored left to right.
  [[nodiscard]] bool IsFlipHorz() const { return FIsFlipHorz; }
  void SetIsFlipHorz(bool V);  // mirrors whatever the value; the flag toggles
  // Whether the shape is mirrored top to bottom.
  [[nodiscard]] bool IsFlipVert() const { return FIsFlipVert; }
  void SetIsFlipVert(bool V);
  // Whether the shape is locked against editing (with its members).
  [[nodiscard]] bool Locked() const { return FLocked; }
  void SetLocked(bool V);
  // Font height of the shape's texts while LogUse is on.
  [[nodiscard]] int LogHeight() const { return FLogHeight; }
  void SetLogHeight(int V) { FLogHeight = V; }
  // Whether texts use the fixed LogHeight and LogWidth instead of the font's size.
  [[nodiscard]] bool LogUse() const { return FLogUse; }
  void SetLogUse(bool V) { FLogUse = V; }
  // Character width of the shape's texts while LogUse is on.
  [[nodiscard]] int LogWidth() const { return FLogWidth; }
  void SetLogWidth(int V) { FLogWidth = V; }
  // Lines painted at InfoPos; changed in place.
  [[nodiscard]] TStrings& MultiInfo() { return *FMultiInfo; }
  [[nodiscard]] const TStrings& MultiInfo() const { return *FMultiInfo; }
  void SetMultiInfo(const TStrings& V);
  // True when MultiInfo has lines; asking makes no list (most shapes never have one).
  [[nodiscard]] bool HasMultiInfo() const { return FMultiInfo.Made() && FMultiInfo->Count() > 0; }
  // Alignment of the multi-line text.
  [[nodiscard]] TAlignment MultiInfoAlignment() const { return FMultiInfoAlignment; }
  void SetMultiInfoAlignment(TAlignment V) { FMultiInfoAlignment = V; }
  // The outline pen of the shape; changed in place.
  [[nodiscard]] TPen& Pen() { return FPen; }
  [[nodiscard]] const TPen& Pen() const { return FPen; }
  void SetPen(const TPen& V);
  // Whether the mouse may resize the shape.
  [[nodiscard]] bool ResizeEnable() const { return FResizeEnable; }
  void SetResizeEnable(bool V) { FResizeEnable = V; }
  // The shape owns the object it holds and frees it when it is replaced or the shape goes.
  // A shape starts with an empty set, made when first asked for; nullptr after
  // SetUserData(nullptr).
  [[nodiscard]] TUserData* UserData() const;
  void SetUserData(std::unique_ptr<TUserData> V) {
    FUserData = std::move(V);
    FUserDataSet = true;
  }
  // Whether the shape (with its members) is painted.
  [[nodiscard]] bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  // Raised when the user clicks the shape.
  TNotifyEvent OnClick;

  // ----- public state -----
  // The surface the shape was made for.
  TZiVAD* Surface = nullptr;
  // The shape's points, in logical units.
  TArrMyPoint Points;
  // Anchor points where connectors attach, in logical units.
  TArrMyPoint Anchors;
  // The point the shape turns about, in logical units.
  TMyPoint Centre;
  // Where the measurement text is drawn, in logical units.
  TMyPoint InfoPos;
  // The handle the mouse holds while resizing; -1 for none.
  int HotIndex = -1;
  // Index of the group that holds this shape; -1 at the top level.
  int ParentIndex = -1;
  // Indices of a group's members.
  TMyShapeNo Children;
  // Indices of the connectors attached to this shape.
  TMyShapeNo LinkLines;
  // This shape's position in the surface's Shapes.
  int ShapeIndex = 0;
  // The shape's id, unique on its surface and never changed.
  int ShapeId = 0;
  // Id of the layer the shape lies on.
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
  // The picture of the gradient fill (24-bit), rebuilt when the gradient changes; made when first
  // used, as most shapes have no gradient.
  TMadeOnUse<TBitmap> FillBitmap;

  // The surface's LockShapeTree sets the flag of each shape of a tree with this (the Locked
  // setter itself would start the tree walk again).
  void SetLockedState(bool V) { FLocked = V; }

  // ----- relations -----
  // Records the connector at Index as attached to this shape.
  void AddLinkLine(std::uint32_t Index);
  // Forgets the connector at Index.
  void RemoveLinkLine(int Index);
  // True when the shape is a member of a group.
  [[nodiscard]] bool IsGrouped() const { return ParentIndex >= 0; }
  // True when the shape is a group with members.
  [[nodiscard]] bool HasChildren() const { return !Children.empty(); }
  // True when connectors are attached to the shape.
  [[nodiscard]] bool HasLinkLines() const { return !LinkLines.empty(); }
  // True for a connector line (TMyLinkLine and the classes derived from it).
  [[nodiscard]] bool IsLinkLine() const { return FIsLinkLine; }

  // ----- the virtual interface, in slot order -----
  // clang-format off
  // Moves the shape by the device offset from FromPoint to ToPoint.
  virtual void MoveFromTo(TPoint FromPoint, TPoint ToPoint);                           // 1
  // Moves the shape by (DX, DY) logical units.
  virtual void MoveBy(Double DX, Double DY);                                           // 2
  // Draws the XOR outline of the shape moved from FromPoint to ToPoint.
  virtual void DrawMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint);          // 3
  // Finishes a shape drawn with the mouse from DownPoint to UpPoint.
  virtual void EndCreate(TPoint DownPoint, TPoint UpPoint);                            // 4
  // Draws the selection handles.
  virtual void DrawHotPoints(TCanvas& Canvas);                                         // 5
  // Draws the XOR outline of the shape being drawn from P1 to P2.
  virtual void DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2);                    // 6
  // The measurement text shown while the shape is drawn from P1 to P2.
  virtual void MeasureText(TPoint P1, TPoint P2, String& Text);                        // 7
  // The cursor over device point (X, Y).
  virtual TCursor CursorAt(int X, int Y);                                              // 8
  // True when a click of Button at P completes the shape being drawn.
  virtual bool CreateComplete(TMouseButton Button, TPoint P);                          // 9
  // Turns the shape about logical point C by AAngle radians.
  virtual void RotateAround(TMyPoint C, Double AAngle);                                // 10
  // Draws the XOR outline of the shape turned by AAngle radians about device point C.
  virtual void DrawRotating(TCanvas& Canvas, TMyPoint C, Extended AAngle);             // 11
  // Moves the held handle (HotIndex) from FromPoint to ToPoint.
  virtual void MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint);                     // 12
  // Draws the XOR outline while a handle is dragged.
  virtual void DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint);  // 13
  // Adds a point at device point P while the shape is drawn.
  virtual void AddPoint(TPoint P);                                                     // 14
  // 15, CreateOnSurface, is each class's constructor.
  // Copies the other shape's geometry, look and relations.
  virtual void AssignShape(const TMyShape& Source);          // 16
  // Copies the other shape's geometry and look, without relations.
  virtual void AssignUnlinked(const TMyShape& Source);       // 17
  // Paints the shape on Canvas.
  virtual void Draw(TCanvas& Canvas);                        // 18
  // Mirrors the shape left to right about its centre.
  virtual void FlipHorizontal();                             // 19
  // Mirrors the shape top to bottom about its centre.
  virtual void FlipVertical();                               // 20
  // The shape's centre in logical units.
  [[nodiscard]] virtual TMyPoint GetCentre() const;          // 21
  // The shape's centre in device pixels.
  [[nodiscard]] virtual TMyPoint GetZoomedCentre() const;    // 22
  // Makes the measurement text (size, length or area) of the shape.
  virtual void MakeInfo(String& Text);                       // 23
  // Point Index in device pixels.
  [[nodiscard]] virtual TMyPoint GetPoint(int Index) const;  // 24
  // The handle at device point P; -1 for none.
  virtual int HotPointAt(TPoint P);                          // 25
  // True when device point P hits the shape.
  virtual bool ContainsPoint(TCanvas& Canvas, TPoint P);     // 26
  // Reads the shape's record from Stream.
  virtual void LoadFromStream(TStream& Stream);              // 27
  // Writes the shape's record to Stream.
  virtual void SaveToStream(TStream& Stream);                // 28
  // clang-format on
  // Whether the Info text and its mark are drawn beside the shape (a text shows its own words).
  [[nodiscard]] virtual bool DrawsInfoText() const { return true; }
  // How far this shape alone (not its members) paints beyond its points and anchors at zoom Z.
  [[nodiscard]] virtual TPaintReach PaintReach(Double Z) const;
  // The logical top-left corner of the box the gradient picture is laid in; OwnBounds is the
  // points' box in the shape's own frame.
  [[nodiscard]] virtual TMyPoint GradientOrigin(const TMyRect& OwnBounds) const;

  // ----- point access -----
  // The number of points.
  [[nodiscard]] int PointCount() const { return int(Points.size()); }
  // Point Index in device pixels (zoomed).
  [[nodiscard]] TMyPoint ZoomedPoint(int Index) const;
  // Sets point Index, in logical units.
  void SetPoint(int Index, TMyPoint P);
  // Sets point Index from device pixels.
  void SetZoomedPoint(int Index, TMyPoint P);
  // Moves point Index by (DX, DY) logical units.
  void MovePoint(int Index, Extended DX, Extended DY);
  // Appends a point given in device pixels.
  void AppendZoomedPoint(TMyPoint P);
  // Removes every point.
  void ClearPoints() { Points.clear(); }
  // The number of anchors.
  [[nodiscard]] int AnchorCount() const { return int(Anchors.size()); }
  // Anchor Index, in logical units.
  [[nodiscard]] TMyPoint GetAnchor(int Index) const;
  // Anchor Index in device pixels.
  [[nodiscard]] TMyPoint ZoomedAnchor(int Index) const;
  // Sets anchor Index, in logical units.
  void SetAnchor(int Index, TMyPoint P);
  // Appends a logical anchor point (it then moves, turns and mirrors with the points).
  void AddAnchor(TMyPoint Logical);
  // Moves anchor Index by (DX, DY) logical units.
  void MoveAnchor(int Index, Double DX, Double DY);
  // A logical point in device pixels at the surface's zoom.
  [[nodiscard]] TMyPoint ToZoomed(TMyPoint P) const;
  [[nodiscard]] Double Zoom() const;  // the surface's zoom

  // ----- extents and transformations -----
  // Corner or middle K of the points' box (4 is the centre).
  [[nodiscard]] TMyPoint BoundsCorner(int K) const;
  // Width of the points' box.
  [[nodiscard]] Single BoundsWidth() const;
  // Height of the points' box.
  [[nodiscard]] Single BoundsHeight() const;
  // The box of the points in the shape's own (unturned) frame, and its sides rounded to whole
  // units.
  [[nodiscard]] TMyRect UnrotatedBounds() const;
  // Width of R rounded to whole units.
  [[nodiscard]] static Single RoundedWidth(const TMyRect& R);
  // Height of R rounded to whole units.
  [[nodiscard]] static Single RoundedHeight(const TMyRect& R);
  // Width of the shape in its own unturned frame.
  [[nodiscard]] Single UnrotatedWidth() const;
  // Height of the shape in its own unturned frame.
  [[nodiscard]] Single UnrotatedHeight() const;
  // Moves every point and anchor by (DX, DY).
  void OffsetPoints(Extended DX, Extended DY);
  // Scales the shape by (SX, SY) keeping Fixed in place, in the frame turned about C.
  void ScaleAbout(TMyPoint Fixed, TMyPoint C, Double SX, Double SY);
  // The angle in radians that turning about C takes FromPoint to ToPoint.
  [[nodiscard]] Extended RotationAngle(TMyPoint FromPoint, TMyPoint ToPoint, TMyPoint C) const;
  // True when device point P is on the measurement text's mark.
  [[nodiscard]] bool InfoPosHit(TPoint P) const;
  // The anchor at logical point P; -1 for none.
  int AnchorAt(TMyPoint P);

  // ----- drawing base -----
  // Selects the shape's pen, brush and font on Canvas.
  void PrepareCanvas(TCanvas& Canvas);
  // Selects the pen and brush of arrowheads on Canvas.
  void PrepareArrowCanvas(TCanvas& Canvas);
  // Selects the geometric pen; returns what RestoreGeometricPen needs to put the old pen back.
  std::optional<TGeometricPen> SelectGeometricPen(TCanvas& Canvas, TPenStyle Style, int Width,
                                                  TColor Color, bool& Selected);
  // Fills (when Fill) and outlines the first Count points of Pts.
  void FillAndStrokePolygon(TCanvas& Canvas, const TArrPoint& Pts, bool Fill, int Count);
  // Draws the segment from A to B in the shape's pen.
  void DrawSegment(TCanvas& Canvas, TMyPoint A, TMyPoint B);
  // Draws one selection handle at P.
  void DrawHotMark(TCanvas& Canvas, TMyPoint P);
  // Draws the mark of the measurement text at P.
  void DrawInfoMark(TCanvas& Canvas, TMyPoint P);
  // Draws the anchor marks (with the surface's HotShow and ShowHotLink).
  void DrawAnchorMarks(TCanvas& Canvas);
  // Draws the highlight of the anchor at P under the mouse.
  void DrawAnchorHighlight(TCanvas& Canvas, TMyPoint P);
  // Draws the measurement text at InfoPos.
  void DrawInfoText(TCanvas& Canvas);
  // Draws Text turned by AAngle radians about (X, Y).
  void DrawRotatedText(TCanvas& Canvas, int X, int Y, const String& Text, const TFont& AFont,
                       Double AAngle, Double AZoom);
  // The size of Text drawn turned by AAngle radians.
  [[nodiscard]] TPoint RotatedTextExtent(TCanvas& Canvas, const String& Text, Double AZoom,
                                         Double AAngle, const TFont& AFont);

  // ----- gradient -----
  // Rebuilds FillBitmap from the gradient settings.
  void RebuildGradient();
  // Mirrors FillBitmap by the flip flags.
  void MirrorFillBitmap();
  // Paints the gradient into Region.
  void PaintGradientInRegion(TCanvas& Canvas, const TRegion& Region);

 protected:
  // Copies the look (pen, brush, font, gradient colours and style) to every member.
  void PassLookToMembers();
  // Copies the font to every member.
  void PassFontToMembers();
  // Shared body of AssignShape / AssignUnlinked.
  void AssignCommon(const TMyShape& Source, bool WithRelations);
  // Copies a brush, giving this shape its own copy of a pattern bitmap.
  void CopyBrush(const TBrush& Source);
  // The shape's own font object, made from the shared look on first use.
  TFont& OwnFont() const;

  // Grouped by size, objects and pointers first and flags last, so that a shape carries no
  // padding holes. Pen and brush live in the shape: every shape has both.
  TBrush FBrush;
  TPen FPen;
  // The shape's own font, made on the first Font() call; until then FSharedFont is the look.
  mutable std::unique_ptr<TFont> FFont;
  // The look shared with other shapes while FFont is not made; never changed.
  mutable std::shared_ptr<const TFont> FSharedFont;
  TMadeOnUse<TStringList> FMultiInfo;
  // Made on first use unless FUserDataSet: then it holds what SetUserData gave (maybe nothing).
  mutable std::unique_ptr<TUserData> FUserData;
  // The pattern bitmap of the brush, when it has one; the brush only refers to it.
  std::unique_ptr<TBitmap> FBrushPattern;
  String FCaption;
  String FInfo;
  Single FAngle = 0;
  TColor FColorBegin = 16777215;
  TColor FColorEnd = 0;
  TGradientStyle FGradientStyle = TGradientStyle::gsNone;
  int FLogHeight = 10;
  int FLogWidth = 10;
  TAlignment FMultiInfoAlignment = TAlignment::taLeftJustify;
  bool FCaptionShow = true;
  bool FIsFlipHorz = false;
  bool FIsFlipVert = false;
  bool FLocked = false;
  bool FLogUse = false;
  bool FResizeEnable = true;
  // Whether SetUserData decided FUserData (then nothing is made on first use).
  mutable bool FUserDataSet = false;
  bool FVisible = true;
  // Set while this shape passes its look on, so that a member list leading back here ends.
  bool FPassingLook = false;
};

// =============================================================================================
// Box-like shapes
// =============================================================================================

// A box with four corner points, handles on corners and sides; the base of the box-like kinds.
class TMyRectangle : public TMyShape {
 public:
  explicit TMyRectangle(TZiVAD* ACAD);
  static constexpr TShapeKindTag Kind{"TMyRectangle"};
  [[nodiscard]] const char* ClassName() const override { return Kind.ClassName; }
  [[nodiscard]] bool IsKind(const TShapeKindTag& K) const override {
    return &K == &Kind || TMyShape::IsKind(K);
  }

  // Whether a host's change to the target point in the resize events is used while a side handle is
  // dragged.
  [[nodiscard]] bool AssociateSideResizing() const { return FAssociateSideResizing; }
  void SetAssociateSideResizing(bool V) { FAssociateSideResizing = V; }
  // Whether side handles are shown.
  [[nodiscard]] bool ShowSideHot() const { return FShowSideHot; }
  void SetShowSideHot(bool V) { FShowSideHot = V; }
  // Whether the handles on the left and right sides (which resize horizontally) are shown.
  [[nodiscard]] bool ShowHorizontalSideHot() const { return FShowHorizontalSideHot; }
  void SetShowHorizontalSideHot(bool V) { FShowHorizontalSideHot = V; }
  // Whether the handles on the top and bottom sides (which resize vertically) are shown.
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
  [[nodiscard]] TPaintReach PaintReach(Double Z) const override;

  // Draws the outline through the four device points P.
  void DrawQuadOutline(TCanvas& Canvas, const TPoint P[4]);

 protected:
  bool FAssociateSideResizing = false;
  bool FShowSideHot = true;
  bool FShowHorizontalSideHot = true;
  bool FShowVerticalSideHot = true;
};

// An ellipse in its box.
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

// A group: a box around member shapes that move, turn and scale together.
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

// A group made by combining shapes; it behaves as a TMyGroup.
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
// S as a T when it is one (its class or a class derived from it); nullptr otherwise.
[[nodiscard]] const T* ShapeCast(const TMyShape* S) {
  return S && S->IsKind(T::Kind) ? static_cast<const T*>(S) : nullptr;
}

}  // namespace cad
