// TZiVAD: the drawing surface control.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "cad/Shapes.h"
#include "cad/Types.h"

namespace cad {

struct TRecordNotes;
class TMyLinkLine;
class TMyLineLinkLine;

namespace detail {
struct TSurfaceScratch;
struct TUndoHistory;
// Working storage the surface lends to its own code and its shapes (tree-walk marks, outline
// buffers), so that a warm paint allocates nothing.
TSurfaceScratch& ScratchOf(TZiVAD& Surface);
}  // namespace detail

// Background grid settings of a surface. The setters only store; the host repaints.
class TGridObject : public TPersistent {
 public:
  // Colour of the grid.
  [[nodiscard]] TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor V) { FGridColor = V; }
  // Spacings are finite and positive; other values are refused.
  [[nodiscard]] Double GridHeight() const { return FGridHeight; }
  void SetGridHeight(Double V) {
    if (IsSpacing(V)) FGridHeight = V;
  }
  // Horizontal grid spacing, in device pixels.
  [[nodiscard]] Double GridWidth() const { return FGridWidth; }
  void SetGridWidth(Double V) {
    if (IsSpacing(V)) FGridWidth = V;
  }
  // Pen width of the grid lines.
  [[nodiscard]] Byte GridPenSize() const { return FGridPenSize; }
  void SetGridPenSize(Byte V) { FGridPenSize = V; }
  // Whether the grid is drawn.
  [[nodiscard]] bool GridShow() const { return FGridShow; }
  void SetGridShow(bool V) { FGridShow = V; }
  // How the grid is drawn: points, lines or not at all.
  [[nodiscard]] TGridType GridType() const { return FGridType; }
  void SetGridType(TGridType V) { FGridType = V; }
  // Copies every grid setting of Source.
  void Assign(const TPersistent& Source) override;

 private:
  static bool IsSpacing(Double V) { return V > 0 && V <= 1e9; }
  TColor FGridColor = clSilver;
  Double FGridHeight = 20;
  Double FGridWidth = 20;
  Byte FGridPenSize = 1;
  bool FGridShow = true;
  TGridType FGridType = TGridType::gLine;
};

// ===== obstacle-avoiding router =====
// Which router lays out automatically routed connectors: the probing router (the default, so
// that existing drawings keep their routes) or the router that goes around every closed shape.
enum class TLinkRouter { lrProbing, lrAvoidObstacles };
class TMyLinkLine;
// Raised for a connector the obstacle-avoiding router found no way for (it is drawn straight).
using TLinkLineUnroutable = std::function<void(TMyLinkLine* Line)>;
namespace detail {
struct TObstacleRouting;
void FreeObstacleRouting(TObstacleRouting* R);
// Makes the router take its picture of the drawing afresh (a shape left the surface).
void ForgetObstacleRouting(TObstacleRouting* R);
}  // namespace detail

// Edits a string list in a modal dialog; returns true when the user confirmed. The host installs
// one (the demo installs its string list editor); without one the text tool keeps its lines.
using TStringsEditor = std::function<bool(TStrings& Lines)>;

// What a PNG export of a surface shows (TZiVAD::ExportPng).
struct TPngExport {
  int DotsPerInch = 96;        // at the screen's pixels per inch: the screen's zoom 1
  bool SelectionOnly = false;  // the selected shapes in their bounding box, else the page
  bool Background = true;      // colour and picture; without it the PNG is transparent around
  bool Grid = false;           // the grid drawn as on the screen
};

// The drawing surface: a control that holds shapes in layers, paints them, edits them with the
// mouse and tells its host through events.
class TZiVAD : public TGraphicControl {
 public:
  TZiVAD();
  ~TZiVAD() override;

  // The component's fixed version text ("XP.h.3"); the library's own version is LibraryVersion().
  [[nodiscard]] const String& Version() const { return FVersion; }

  // ===== state =====
  // The layers, in the order they were made.
  std::vector<LayerRec> Layers;
  // Id of the layer new shapes go on; -1 when there is none.
  int CurrentLayerId = 0;
  // Id the next new layer gets.
  int NextLayerId = 0;
  // Every shape, the z-order (index 0 painted first); owned, freed by RemoveShapeAt and the
  // destructor.
  std::vector<std::unique_ptr<TMyShape>> Shapes;
  // Id the next stored shape gets.
  int NextShapeId = 0;
  // The selected top-level shapes, in the order they were selected.
  TArrMyShape Selection;
  // The shape the user works on: the latest stored or selected one, or the shape being drawn.
  // Never an owner: a shape being drawn is owned by the surface until it is stored or given up.
  TMyShape* ActiveShape = nullptr;
  // Version of the shape record format written ("XP.h").
  String FormatVersion = "XP.h";
  // The undo journal: snapshots of shapes, grouped by action.
  std::vector<TSavedShape> Journal;
  // The off-screen picture the paint pipeline draws into.
  std::unique_ptr<TBitmap> BackBitmap;
  // Indices of the shapes drawn in the current paint.
  TMyShapeNo PaintList;
  // Set while the surface paints or changes its page, against re-entry.
  bool Busy = false;

  // Mouse state used by drawing and by the interaction code.
  TMouseOperation Operation = TMouseOperation::moSelecting;
  // The operation to go back to after a temporary one.
  TMouseOperation ResumeOperation = TMouseOperation::moSelecting;
  // The group member selected by the mouse; nullptr for none.
  TMyShape* SelectedChild = nullptr;
  // The shape a click goes through to (a member under its group); nullptr for none.
  TMyShape* ClickThroughShape = nullptr;
  // The shape whose anchor is lit under the mouse; nullptr for none.
  TMyShape* LitAnchorShape = nullptr;
  // The lit anchor's index; -1 for none.
  int LitAnchorIndex = -1;

  // ===== layers =====
  // Makes a visible or hidden layer named Name and makes it current; its id, or -1 when the name
  // exists.
  int AddLayer(const String& Name, bool Visible);
  // The number of layers.
  [[nodiscard]] Byte LayerCount() const;
  // Position in Layers of the layer with that id; -1 for none.
  [[nodiscard]] int IndexOfLayer(Byte LayerId) const;
  // Whether the layer with that id is visible; false when there is none.
  [[nodiscard]] bool IsLayerVisible(int LayerId) const;
  // Deletes the layer and the shapes on it; false when it cannot.
  bool DeleteLayer(int LayerId);
  // Deletes every layer and resets the layer counters.
  bool DeleteAllLayers();

  // ===== shape store =====
  // Makes, stores, journals and selects a shape of ATool's kind from points in the user's corner
  // system; its id, or -1 when refused.
  int AddShape(TZiVAD* ACAD, TDrawTool ATool, const String& AName,
               const std::vector<TMyPoint>& APoints, Extended AAngle, const String& AText);
  // Moves AShape into Shapes and returns true; on false AShape still holds the shape. A shape
  // already stored here is left as it is (true, AShape untouched).
  bool StoreShape(std::unique_ptr<TMyShape>& AShape);
  // The same for a raw pointer: the surface takes ownership only when it returns true.
  bool StoreShape(TMyShape* AShape);
  // The shape being drawn: the surface owns it and makes it ActiveShape until it is stored
  // (StoreShape with DrawingShape()) or given up (AbandonDrawing, a tool change, a deletion).
  TMyShape* BeginDrawing(std::unique_ptr<TMyShape> AShape);
  // The shape being drawn with the mouse; nullptr when none.
  [[nodiscard]] TMyShape* DrawingShape() const { return FDrawing.get(); }
  // Gives up the shape being drawn.
  void AbandonDrawing();
  // A new shape of the kind ATool draws (not stored); nullptr for a tool that draws none.
  [[nodiscard]] std::unique_ptr<TMyShape> CreateShapeForTool(TDrawTool ATool);
  // A new shape of the named class (not stored); nullptr for an unknown name.
  [[nodiscard]] std::unique_ptr<TMyShape> CreateShapeByClassName(const String& AClassName,
                                                                 TZiVAD* ACAD);
  // The number of shapes.
  [[nodiscard]] int ShapeCount() const { return int(Shapes.size()); }
  // The shape at Index of Shapes; nullptr outside.
  [[nodiscard]] TMyShape* ShapeByIndex(int Index) const;
  // The first shape with that name; nullptr when none.
  [[nodiscard]] TMyShape* ShapeByName(const String& AName) const;
  // The index of the shape with that id; -1 when none.
  [[nodiscard]] int IndexOfShapeId(int AShapeId) const;
  // The outermost group holding AShape (AShape itself at the top level).
  [[nodiscard]] TMyShape* TopLevelShape(TMyShape* AShape) const;
  // The logical box of all points of AShapes.
  [[nodiscard]] TMyRect ShapesBounds(const TArrMyShape& AShapes) const;
  // The box of AShapes in device pixels.
  [[nodiscard]] TMyRect ShapesDeviceBounds(const TArrMyShape& AShapes) const;
  // Sets Locked on AShape and all its members.
  void LockShapeTree(TMyShape* AShape, bool Value);
  // Deletes the shape with that id and its members (journalled when Journal); false when it cannot.
  bool DeleteShape(int AShapeId, bool Journal);
  // Frees the connector ends attached to the shape at Index (and a connector's place in its shapes'
  // LinkLines).
  void DetachLinks(int Index);
  // Removes and frees the shape at index B and renumbers every index reference.
  void RemoveShapeAt(int B);

  // ===== spatial index =====
  // The repaint cull and TopShapeAt use an index of the boxes the shapes paint. It is brought up
  // to date by itself after every invalidation (Invalidate, InvalidateRect), zoom change and
  // shape added or removed, so every change that is shown is seen. A host that changes a stored
  // shape (writes Points, Anchors or InfoPos, or calls the shape's own methods) and then paints
  // or hit-tests without invalidating calls ShapesChanged() first.
  void ShapesChanged();
  // The topmost shape that is no group member and contains P (device pixels), or nullptr: what
  // hovering finds. A shape is asked only near its painted box (8 pixels around it).
  [[nodiscard]] TMyShape* TopShapeAt(TPoint P);

  // ===== deleting many shapes =====
  // Deletes the shapes with these ids as DeleteShape(Id, Journal) would one after another (the
  // OnShapeDeleted handler, a journal entry and the members of each, locked ones refused), but
  // renumbers the relations of the shapes left, and the journal's, once for all. Handlers run
  // before any shape leaves. Returns how many of the ids were deleted.
  int DeleteShapes(const std::vector<int>& AShapeIds, bool Journal);
  // Takes the shapes whose Gone entry is set (one per position of Shapes) out of Shapes in one
  // pass: relations naming them are dropped, later positions move down.
  void RemoveShapesAt(const std::vector<std::uint8_t>& Gone);

  // ===== selection =====
  // Adds the top-level shape of AShape to Selection.
  void SelectShape(TMyShape* AShape);
  // Removes AShape from Selection.
  void UnselectShape(TMyShape* AShape);
  // Empties Selection.
  void ClearSelection();
  // The number of selected shapes.
  [[nodiscard]] int SelectedCount() const { return int(Selection.size()); }
  // The position of AShape in Selection; -1 when it is not selected.
  [[nodiscard]] int IndexOfSelected(TMyShape* AShape) const;

  // ===== journal =====
  // Journals AShapes as one action of kind AAction.
  void RecordAction(const TArrMyShape& AShapes, const String& AAction);
  // Journals one shape for an action of kind AAction.
  void TakeSnapshot(TMyShape* AShape, const String& AAction);
  // Empties the journal.
  void ClearJournal();
  // How many actions the journal keeps.
  [[nodiscard]] Byte UndoRedoSize() const { return FUndoRedoSize; }
  void SetUndoRedoSize(Byte V);

  // ===== shape trees (used by the Angle and flip properties and the mouse code) =====
  // Turns AShape and its members about C by AAngle radians.
  void RotateShapeTree(TMyShape* AShape, TMyPoint C, Double AAngle);
  // Mirrors AShape and its members left to right.
  void FlipShapeHorizontal(TMyShape* AShape);
  // Mirrors AShape and its members top to bottom.
  void FlipShapeVertical(TMyShape* AShape);
  // Moves the attached connector ends to the shape's anchors and re-routes them.
  void UpdateLinkLines(TMyShape* AShape);

  // ===== coordinates, units, zoom and page =====
  // Device pixels per logical unit.
  [[nodiscard]] Double Zoom() const { return FZoom; }
  void SetZoom(Double Value);  // values <= 0 (and NaN) are refused
  // Drawing scale: a logical length L is reported as L x Ratio of the real object.
  [[nodiscard]] Double Ratio() const { return FRatio; }
  void SetRatio(Double V);  // values <= 0, NaN and infinity are refused
  // The unit of the measurement texts.
  [[nodiscard]] TUnits TheUNIT() const { return FTheUNIT; }
  void SetTheUNIT(TUnits V);
  // The corner of the control where the user's coordinates start.
  [[nodiscard]] TXYMode XYMode() const { return FXYMode; }
  void SetXYMode(TXYMode V) { FXYMode = V; }
  [[nodiscard]] TPoint XYConvert(
      TPoint P) const;  // device <-> user corner system (its own inverse)
  // The page size; setting it sizes the control to the page.
  [[nodiscard]] TPageStyle PageStyle() const { return FPageStyle; }
  void SetPageStyle(TPageStyle Value);
  // Page width in millimetres.
  [[nodiscard]] Cardinal PageWidth() const { return FPageWidth; }
  void SetPageWidth(Cardinal Value);  // 0 is refused
  // Page height in millimetres.
  [[nodiscard]] Cardinal PageHeight() const { return FPageHeight; }
  void SetPageHeight(Cardinal Value);
  // Page orientation.
  [[nodiscard]] TPrinterOrientation PageOrientation() const { return FPageOrientation; }
  void SetPageOrientation(TPrinterOrientation V);
  // The page style of a W x H millimetre page in the current orientation; CustomerPage when none
  // matches.
  [[nodiscard]] TPageStyle MatchPageStyle(Cardinal W, Cardinal H) const;
  // A page side of that many millimetres in device pixels at the current zoom.
  [[nodiscard]] int PageSideToDevice(Cardinal Millimetres) const;
  // The page side in millimetres of that many device pixels at the current zoom.
  [[nodiscard]] Cardinal DeviceToPageSide(int Pixels) const;
  // The label that shows the mouse position; nullptr for none.
  [[nodiscard]] TLabel* LabelXY() const { return FLabelXY; }
  void SetLabelXY(TLabel* V);
  // The label that shows measurements; nullptr for none.
  [[nodiscard]] TLabel* LabelValue() const { return FLabelValue; }
  void SetLabelValue(TLabel* V);
  // Measurement texts in the surface's unit: a logical length and a logical area.
  [[nodiscard]] String LengthText(Extended LogicalLength) const;
  // A logical area as a measurement text.
  [[nodiscard]] String AreaText(Extended LogicalArea) const;

  // Text printed at the top of the page.
  [[nodiscard]] const String& PageHead() const { return FPageHead; }
  void SetPageHead(const String& V) { FPageHead = V; }
  // Text printed at the bottom of the page.
  [[nodiscard]] const String& PageFoot() const { return FPageFoot; }
  void SetPageFoot(const String& V) { FPageFoot = V; }
  // Alignment of the page head.
  [[nodiscard]] TAlignment PageHeadAlignment() const { return FPageHeadAlignment; }
  void SetPageHeadAlignment(TAlignment V) { FPageHeadAlignment = V; }
  // Alignment of the page foot.
  [[nodiscard]] TAlignment PageFootAlignment() const { return FPageFootAlignment; }
  void SetPageFootAlignment(TAlignment V) { FPageFootAlignment = V; }
  // Font of the page head; changed in place.
  [[nodiscard]] TFont& PageHeadFont() { return *FPageHeadFont; }
  void SetPageHeadFont(const TFont& V) { FPageHeadFont->Assign(V); }
  // Font of the page foot; changed in place.
  [[nodiscard]] TFont& PageFootFont() { return *FPageFootFont; }
  void SetPageFootFont(const TFont& V) { FPageFootFont->Assign(V); }
  // Distance of the page head from the top.
  [[nodiscard]] Byte PageHeadToTop() const { return FPageHeadToTop; }
  void SetPageHeadToTop(Byte V) { FPageHeadToTop = V; }
  // Distance of the page foot from the bottom.
  [[nodiscard]] Byte PageFootToBottom() const { return FPageFootToBottom; }
  void SetPageFootToBottom(Byte V) { FPageFootToBottom = V; }
  // Whether a border is printed around the page.
  [[nodiscard]] bool PrintABorder() const { return FPrintABorder; }
  void SetPrintABorder(bool V) { FPrintABorder = V; }
  // Distance of the printed border from the left edge.
  [[nodiscard]] Byte PrintABordertoLeft() const { return FPrintABordertoLeft; }
  void SetPrintABordertoLeft(Byte V) { FPrintABordertoLeft = V; }
  // Distance of the printed border from the top edge.
  [[nodiscard]] Byte PrintABordertoTop() const { return FPrintABordertoTop; }
  void SetPrintABordertoTop(Byte V) { FPrintABordertoTop = V; }
  // Distance of the printed border from the right edge.
  [[nodiscard]] Byte PrintABordertoRight() const { return FPrintABordertoRight; }
  void SetPrintABordertoRight(Byte V) { FPrintABordertoRight = V; }
  // Distance of the printed border from the bottom edge.
  [[nodiscard]] Byte PrintABordertoBottom() const { return FPrintABordertoBottom; }
  void SetPrintABordertoBottom(Byte V) { FPrintABordertoBottom = V; }
  // Whether the background is printed.
  [[nodiscard]] bool PrintBackground() const { return FPrintBackground; }
  void SetPrintBackground(bool V) { FPrintBackground = V; }

  // ===== painting =====
  // Paints the area R of the control.
  void Render(const TRect& R);
  // Draws the background bitmap into Target at (X0, Y0).
  void DrawBackgroundBitmap(TBitmap& Target, int X0, int Y0, bool UseBitmapSize);
  // Draws the grid into the area R of Target.
  void DrawGrid(TBitmap& Target, const TRect& R);
  // Draws the shapes that reach the area R on Canvas.
  void DrawShapes(TCanvas& Canvas, const TRect& R);
  // Draws the selection handles of the selected shapes.
  void DrawHotMarks();
  // Background colour of the surface.
  [[nodiscard]] TColor ColorOfBackGround() const { return FColorOfBackGround; }
  void SetColorOfBackGround(TColor V);
  // The background bitmap; changed in place.
  [[nodiscard]] TBitmap& BkBitmap() { return *FBkBitmap; }
  // Converts Value to 24 bits (the given object), copies it; nullptr empties the background.
  void SetBkBitmap(TBitmap* Value);
  // How the background bitmap is laid out.
  [[nodiscard]] TBkBitmapMode BkBitmapMode() const { return FBkBitmapMode; }
  void SetBkBitmapMode(TBkBitmapMode V);
  // The grid settings; changed in place.
  [[nodiscard]] TGridObject& GridOperation() { return *FGridOperation; }
  void SetGridOperation(const TGridObject& V);
  // Whether selection handles and anchor marks are drawn.
  [[nodiscard]] bool HotShow() const { return FHotShow; }
  void SetHotShow(bool V) { FHotShow = V; }
  // Size of the selection handles.
  [[nodiscard]] Byte HotSize() const { return FHotSize; }
  void SetHotSize(Byte V) { FHotSize = V; }
  // Colour of the selection handles.
  [[nodiscard]] TColor ColorOfHot() const { return FColorOfHot; }
  void SetColorOfHot(TColor V);

  // ===== print and export =====
  // Progress of a long output: called with the shapes done and their total; returning false
  // cancels the output, and then no file is written.
  using TOutputProgress = std::function<bool(int Done, int Total)>;
  // The page on the platform printer's running job (Printer().BeginDoc, or a host's device), at
  // its real size: the background when PrintBackground, the shapes by the printer rules (pen
  // widths grow with the print scale, grey on a monochrome printer), the print border, the page
  // head and foot. False when cancelled; the host then aborts the job.
  bool PrintPage(const TOutputProgress& Progress = {});
  // The page as a one-page PDF of the surface's page size and orientation, through PrintPage.
  // Monochrome prints as on a printer of two colours. False when cancelled (no file is written);
  // EWriteError when the file cannot be written.
  bool PrintToPdf(const String& FileName, bool Monochrome = false,
                  const TOutputProgress& Progress = {});
  // The page's shapes as an SVG picture at zoom 1, in screen pixels, with the page background
  // (colour and picture) when WithBackground. False when cancelled; EWriteError on failure.
  bool ExportSvg(const String& FileName, bool WithBackground = true,
                 const TOutputProgress& Progress = {});
  // A PNG picture of the page or the selection. False when cancelled or when there is nothing
  // selected to export; EWriteError when the file cannot be written, EInvalidOperation for a
  // resolution outside 1..2400 dots per inch, EInvalidGraphic for a picture beyond the bitmap
  // limits.
  bool ExportPng(const String& FileName, const TPngExport& Options = {},
                 const TOutputProgress& Progress = {});
  // The device box, at Zoom, that the given shapes paint (points, pens, arrowheads, texts).
  [[nodiscard]] TRect ShapesPaintBox(const TArrMyShape& AShapes, Double AZoom);

  // ===== templates and behaviour switches =====
  // Arrowhead angle of new lines, in degrees (0..359).
  [[nodiscard]] int ArrowAngle() const { return FArrowAngle; }
  void SetArrowAngle(int V);
  // Arrowhead length of new lines (10..80).
  [[nodiscard]] Byte ArrowLength() const { return FArrowLength; }
  void SetArrowLength(Byte V);
  // Arrowhead offset of new lines.
  [[nodiscard]] Byte ArrowOffset() const { return FArrowOffset; }
  void SetArrowOffset(Byte V) { FArrowOffset = V; }
  // Arrowheads of new lines.
  [[nodiscard]] TArrowStyle ArrowStyle() const { return FArrowStyle; }
  void SetArrowStyle(TArrowStyle V) { FArrowStyle = V; }
  // The pen new shapes get; changed in place.
  [[nodiscard]] TPen& Pen() { return *FPen; }
  void SetPen(const TPen& V) { FPen->Assign(V); }
  // The brush new shapes get; changed in place.
  [[nodiscard]] TBrush& Brush() { return *FBrush; }
  void SetBrush(const TBrush& V) { FBrush->Assign(V); }
  // The font new shapes get; changed in place.
  [[nodiscard]] TFont& Font() { return *FFont; }
  void SetFont(const TFont& V) { FFont->Assign(V); }
  // Whether the mouse may resize shapes; new shapes take it.
  [[nodiscard]] bool ResizeEnable() const { return FResizeEnable; }
  void SetResizeEnable(bool V) { FResizeEnable = V; }
  // Whether the mouse may turn shapes.
  [[nodiscard]] bool RotateEnable() const { return FRotateEnable; }
  void SetRotateEnable(bool V) { FRotateEnable = V; }
  // The step of mouse rotation in degrees; 0 for none.
  [[nodiscard]] int RotateConstraintDegree() const { return FRotateConstraintDegree; }
  void SetRotateConstraintDegree(int V);
  // The axes along which the mouse drags shapes.
  [[nodiscard]] TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode V) { FDragMode = V; }
  // Whether an outline follows the mouse while dragging.
  [[nodiscard]] bool DragTrace() const { return FDragTrace; }
  void SetDragTrace(bool V) { FDragTrace = V; }
  // Whether the cursor is kept inside the control while editing.
  [[nodiscard]] bool LockBound() const { return FLockBound; }
  void SetLockBound(bool V) { FLockBound = V; }
  // Whether the cursor and hover feedback follow the mouse.
  [[nodiscard]] bool MouseEffect() const { return FMouseEffect; }
  void SetMouseEffect(bool V) { FMouseEffect = V; }
  // Whether mouse points snap to the grid.
  [[nodiscard]] bool Snap() const { return FSnap; }
  void SetSnap(bool V) { FSnap = V; }
  // How near, in pixels, a point snaps.
  [[nodiscard]] Byte SnapPixels() const { return FSnapPixels; }
  void SetSnapPixels(Byte V);
  // Whether mouse points snap to other shapes.
  [[nodiscard]] bool SnapShape() const { return FSnapShape; }
  void SetSnapShape(bool V) { FSnapShape = V; }
  // The current tool: what the left mouse button does.
  [[nodiscard]] TDrawTool ShapeTool() const { return FShapeTool; }
  void SetShapeTool(TDrawTool V);
  // Whether the tool goes back to selecting after a shape is drawn.
  [[nodiscard]] bool ReturnToSelecting() const { return FReturnToSelecting; }
  void SetReturnToSelecting(bool V) { FReturnToSelecting = V; }
  // Whether the mouse reaches the shapes of every layer (else only the current layer's).
  [[nodiscard]] bool OperateAllLayer() const { return FOperateAllLayer; }
  void SetOperateAllLayer(bool V);
  // How new connectors are drawn.
  [[nodiscard]] TLinkLineDrawStyle LinkLineDrawStyle() const { return FLinkLineDrawStyle; }
  void SetLinkLineDrawStyle(TLinkLineDrawStyle V) { FLinkLineDrawStyle = V; }
  // Whether connector routes go around shapes.
  [[nodiscard]] bool LinklineAroundShape() const { return FLinklineAroundShape; }
  void SetLinklineAroundShape(bool V) { FLinklineAroundShape = V; }
  // Whether anchors are marked.
  [[nodiscard]] bool ShowHotLink() const { return FShowHotLink; }
  void SetShowHotLink(bool V) { FShowHotLink = V; }
  // Whether connectors mark where they cross.
  [[nodiscard]] bool CrossLine() const { return FCrossLine; }
  void SetCrossLine(bool V) { FCrossLine = V; }
  // The surface owns the object it holds and frees it when it is replaced or the surface goes.
  [[nodiscard]] TUserData* UserData() const { return FUserData.get(); }
  void SetUserData(std::unique_ptr<TUserData> V) { FUserData = std::move(V); }

  // ===== drawing files and clipboard =====
  // The whole drawing (settings, layers, shapes with their relations) as a drawing file. Saving
  // raises EWriteError (EFOpenError for a file) when the bytes do not all go; a file is replaced
  // only once the new one is complete.
  void SaveToStream(TStream& Stream);
  // Saves the whole drawing to the file FileName (see SaveToStream).
  void SaveToFile(const String& FileName);
  // Replaces the drawing by the file's, whose records may be of any known format version. Ids
  // are issued afresh. Any error raises (EReadError, EFOpenError) and leaves the surface
  // exactly as it was. Notes, when given, hear what was left out without failing.
  void LoadFromStream(TStream& Stream, TRecordNotes* Notes = nullptr);
  // Replaces the drawing by the file's (see LoadFromStream).
  void LoadFromFile(const String& FileName, TRecordNotes* Notes = nullptr);
  // AShapes with all their members as a drawing file; relations to shapes outside are cut.
  void SaveShapesToStream(const TArrMyShape& AShapes, TStream& Stream);
  // Adds the shapes of a drawing file on the current layer, with new ids and names, offset by
  // Offset device pixels; journalled as one "ACT_ADD" and selected. Returns how many shapes
  // came; raises and changes nothing when the bytes are not a drawing or no layer is current.
  int PasteFromStream(TStream& Stream, int Offset = 10);
  // The desktop clipboard: the selection as drawing-file bytes under ClipboardFormat plus a
  // picture. False when there is nothing to copy or paste.
  static constexpr const char* ClipboardFormat = "application/x-zivad-drawing";
  // Puts the selection on the desktop clipboard; false when nothing is selected.
  bool CopySelection();
  // Copies the selection to the clipboard and deletes it; false when nothing is selected.
  bool CutSelection();
  // Adds the drawing on the clipboard; false when there is none.
  bool PasteFromClipboard();

  // The dialog the text tool opens to edit a text's lines (installed by the host).
  TStringsEditor StringsEditor;

  // ===== events =====
  // Raised when a layer is made.
  TLayerOp OnNewLayer;
  // Raised when a layer is removed.
  TLayerOp OnDeleteLayer;
  // Raised when a shape is stored; the handler may replace it.
  TShapeAdded OnShapeAdded;
  // Raised before a shape is deleted.
  TShapeDeleted OnShapeDeleted;
  // Raised when the user selects a shape with the mouse.
  TShapeSelected OnShapeSelected;
  // Raised before a group member is selected; the handler may refuse.
  TChildhapeSelected OnChildShapeSelected;
  // Raised while a shape is dragged; the handler may change the target point.
  TShapeMouseDraggingSizingRotating OnShapeMouseDragging;
  // Raised when a shape was dropped.
  TShapeMouseDraggingSizingRotating OnShapeMouseDragged;
  // Raised while a shape is resized; the handler may change the target point.
  TShapeMouseDraggingSizingRotating OnShapeMouseResizing;
  // Raised when a resize step was applied.
  TShapeMouseDraggingSizingRotating OnShapeMouseResized;
  // Raised when a resize with the mouse ends.
  TShapeMouseDraggingSizingRotating OnShapeMouseResizeFinished;
  // Raised while a shape is turned; the handler may change the target point.
  TShapeMouseDraggingSizingRotating OnShapeMouseRotating;
  // Raised when a turn with the mouse ends.
  TShapeMouseDraggingSizingRotating OnShapeMouseRotated;
  // Raised after the whole drawing was dragged.
  TWholeDragOperation OnWholeDragged;
  // Raised before code moves a shape (CodeDragShape).
  TShapeCodeDraggingSizing OnShapeCodeDragging;
  // Declared for a turn by code; the surface itself does not raise it.
  TShapeCodeRotating OnShapeCodeRotating;
  // Raised when the mouse comes over a shape.
  TEnterLeaveShape OnMouseEnterShape;
  // Raised when the mouse leaves a shape.
  TEnterLeaveShape OnMouseLeaveShape;
  // Raised when a node was added to a polyline or polygon.
  TNodeAdded OnNodeAdded;
  // Raised when a node was removed from a polyline or polygon.
  TNodeDeleted OnNodeDeleted;
  // Raised when the tool goes back to selecting.
  TActionToolToSelecting OnActionToolToSelecting;
  // Raised after each paint.
  TNotifyEvent OnPaint;

  // Forgets LabelXY or LabelValue when that label is going.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // ===== obstacle-avoiding router =====
  // Obstacles are the closed shapes on visible layers, except a connector's own end shapes,
  // which it leaves perpendicular to the side its anchor lies on. Only connectors in the lldsHV
  // style that route themselves (AutoRoute) are laid out; the others keep their points.
  [[nodiscard]] TLinkRouter LinkRouter() const { return FLinkRouter; }
  // Switching to lrAvoidObstacles lays out every connector at once.
  void SetLinkRouter(TLinkRouter V);
  // Lays out every connector with the obstacle-avoiding router, whatever LinkRouter says.
  void RouteAllLinkLines();
  // Lays out one connector with the obstacle-avoiding router; false when it found no way (it is
  // then drawn straight, flagged Unroutable and reported by OnLinkLineUnroutable).
  bool RouteLinkLineAroundObstacles(TMyLinkLine* Line);
  // After shapes moved, resized or changed: routes again only the connectors whose routes the
  // change affects (attached to a changed shape, passing by its old or new place, or sharing a
  // channel with one that moved). Returns how many connectors got new points.
  int RerouteLinkLines();
  // Raised when the obstacle-avoiding router finds no way for a connector.
  TLinkLineUnroutable OnLinkLineUnroutable;

  // ===== interaction =====
  // The left button edits through the current tool; the host forwards its mouse and keys here.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The host forwards mouse moves here.
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // The host forwards button releases here.
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Delete removes the selection (journalled), the arrows nudge it by a pixel (Shift: by the
  // grid), Escape gives up the shape being drawn or the operation under way.
  void KeyDown(Word Key, TShiftState Shift) override;

  // Whether a mouse button is down on the surface.
  bool MouseIsDown = false;
  // Where the button went down, in device pixels.
  TPoint DownPoint;
  // The latest mouse position, in device pixels.
  TPoint CurPoint;
  // Set by each completed editing mouse operation; for the host, the surface never reads it.
  bool Modified = false;
  // The top-level shape last reported under the mouse by the enter and leave events.
  TMyShape* HotShape = nullptr;
  // Index of the shape a connector end is about to attach to; -1 for none.
  int LinkTargetIndex = -1;
  // Index of the anchor a connector end is about to attach to; -1 for none.
  int LinkTargetAnchor = -1;

  // Shows the mouse position in LabelXY.
  void ShowXY(int X, int Y);
  // Shows Text in LabelValue.
  void ShowValue(const String& Text);
  // Device point in the corner system of XYMode (its own inverse).
  [[nodiscard]] TPoint DeviceToXY(TPoint P) const { return XYConvert(P); }
  // Holds P on the axes DragMode allows, relative to Ref.
  void ApplyDragMode(TPoint Ref, TPoint& P) const;
  // Grid and shape-edge snapping of a device point; true when it snapped.
  bool SnapPoint(int& X, int& Y);
  // Corrects (X, Y) so that the box R, moved with it, lands by its nearest corner.
  void SnapRect(const TRect& R, int& X, int& Y);
  // Applies snapping and the Shift constraints to a point of a shape being drawn.
  void ConstrainCreatePoint(TShiftState Shift, TMyShape* Shape, TPoint& P, TPoint Ref);
  // Applies snapping and the Shift constraints to a point of a shape being resized.
  void ConstrainResizePoint(TShiftState Shift, TMyShape* Shape, TPoint& P, TPoint Ref);
  // Drags the shape's HotIndex handle from From to To (device); a group scales its members.
  void ResizeShape(TMyShape* Shape, TMyPoint From, TMyPoint To);
  // True when device point P hits Shape.
  [[nodiscard]] bool ShapeHit(TCanvas& ACanvas, TMyShape* Shape, TPoint P);
  // True when Shape lies inside the box from P1 to P2.
  [[nodiscard]] bool ShapeInRect(TPoint P1, TPoint P2, TMyShape* Shape) const;
  // The shapes of layer LayerId, appended to List.
  void LayerShapes(int LayerId, TArrMyShape& List) const;
  // Moves Shape and its members by (DX, DY).
  void MoveShapeBy(TMyShape* Shape, Double DX, Double DY);
  // Draws the XOR outline of Shape moved from From to To.
  void DrawShapeMoving(TCanvas& ACanvas, TMyShape* Shape, TPoint From, TPoint To);
  // Draws the XOR outline of Shape turned by AAngle radians about C.
  void DrawShapeRotating(TCanvas& ACanvas, TMyShape* Shape, Extended AAngle, TMyPoint C);
  // Moves Shape by (DX, DY) from code, raising OnShapeCodeDragging.
  void CodeDragShape(TMyShape* Shape, Double DX, Double DY);
  // Records the shape under the mouse and raises OnMouseEnterShape or OnMouseLeaveShape.
  void SetHotShape(TMyShape* Shape, bool Entered, TPoint P);
  // Releases the cursor confinement and restores the cross cursor (with MouseEffect).
  void EndMouseCapture();
  // Keeps the cursor inside ScreenRect.
  void ClipCursorTo(const TRect& ScreenRect);
  // True while an XOR preview (rubber band, outline) is on the control's canvas.
  [[nodiscard]] bool PreviewShown() const { return bool(FPreview); }

 protected:
  // Paints the control: background, grid, shapes and selection handles.
  void Paint() override;
  // Takes the page size from the control's new size.
  void Resize() override;

 private:
  template <class F>
  void ChangePageOrRollBack(F&& Change);
  // Output: the page background at Scale, and the shapes (all, or List) on any canvas.
  void DrawPageBackground(TCanvas& Canvas, Double Scale, TPoint Corner);
  bool DrawShapesForOutput(TCanvas& Canvas, TPoint Corner, const TArrMyShape* List,
                           const TOutputProgress& Progress);
  void DrawPageHeadFootBorder(TCanvas& Canvas, int Resolution);
  int FPageChangeDepth = 0;
  // Journals the tree, applies Flip to every unlocked shape in it, then sets its connectors once.
  void FlipShapeTree(TMyShape* AShape, void (TMyShape::*Flip)());

 private:
  String FVersion = "XP.h.3";
  int FArrowAngle = 10;
  Byte FArrowLength = 30;
  Byte FArrowOffset = 0;
  TArrowStyle FArrowStyle = TArrowStyle::ANone;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TFont> FFont;
  bool FResizeEnable = true;
  bool FRotateEnable = true;
  int FRotateConstraintDegree = 0;
  TDragMode FDragMode = TDragMode::dgBoth;
  bool FDragTrace = true;
  bool FLockBound = false;
  bool FMouseEffect = true;
  bool FSnap = true;
  Byte FSnapPixels = 4;
  bool FSnapShape = false;
  TDrawTool FShapeTool = TDrawTool::SpSelecting;
  bool FReturnToSelecting = true;
  bool FOperateAllLayer = true;
  TLinkLineDrawStyle FLinkLineDrawStyle = TLinkLineDrawStyle::lldsHV;
  bool FLinklineAroundShape = true;
  bool FShowHotLink = true;
  bool FCrossLine = true;
  bool FHotShow = true;
  Byte FHotSize = 4;
  TColor FColorOfHot = clGray;
  std::unique_ptr<TBitmap> FBkBitmap;
  TBkBitmapMode FBkBitmapMode = TBkBitmapMode::Center;
  TColor FColorOfBackGround = clWhite;
  std::unique_ptr<TGridObject> FGridOperation;
  Byte FUndoRedoSize = 10;
  std::unique_ptr<TUserData> FUserData;

  Double FZoom = 1;
  Double FRatio = 1;
  TUnits FTheUNIT = TUnits::mm;
  TXYMode FXYMode = TXYMode::Mode0;
  TPageStyle FPageStyle = TPageStyle::A4;
  Cardinal FPageWidth = 210;
  Cardinal FPageHeight = 297;
  TPrinterOrientation FPageOrientation = TPrinterOrientation::poPortrait;
  TLabel* FLabelXY = nullptr;
  TLabel* FLabelValue = nullptr;
  String FPageHead;
  String FPageFoot;
  TAlignment FPageHeadAlignment = TAlignment::taCenter;
  TAlignment FPageFootAlignment = TAlignment::taRightJustify;
  std::unique_ptr<TFont> FPageHeadFont;
  std::unique_ptr<TFont> FPageFootFont;
  Byte FPageHeadToTop = 15;
  Byte FPageFootToBottom = 15;
  bool FPrintABorder = true;
  Byte FPrintABordertoLeft = 20;
  Byte FPrintABordertoTop = 20;
  Byte FPrintABordertoRight = 20;
  Byte FPrintABordertoBottom = 20;
  bool FPrintBackground = false;

  // Stored shapes by the id they were registered under (StoreShape, RemoveShapeAt), so that
  // IndexOfShapeId need not scan. An entry is checked against the shape before it is trusted; a
  // look-up that finds none falls back to the scan and registers what it found.
  mutable std::unordered_map<int, TMyShape*> FShapeById;
  // Makes Id the registered id of the stored shape S (dropping its former entry).
  void RegisterShapeId(TMyShape* S, int Id) const;
  // Drops the entry of a shape that leaves Shapes.
  void UnregisterShape(TMyShape* S);
  // RemoveShapeAt, handing the removed shape to the caller instead of freeing it.
  std::unique_ptr<TMyShape> TakeShapeAt(int B);

  friend detail::TSurfaceScratch& detail::ScratchOf(TZiVAD& Surface);
  std::unique_ptr<detail::TSurfaceScratch> FScratch;
  // A fixed copy of Font() that new shapes share until each needs its own; made again when the
  // font has changed since.
  friend class TMyShape;
  [[nodiscard]] std::shared_ptr<const TFont> FontForNewShapes() const;
  mutable std::shared_ptr<const TFont> FFontForShapes;
  // The shape being drawn (see BeginDrawing).
  std::unique_ptr<TMyShape> FDrawing;
  // Forgets S in every pointer the surface keeps (selection, active, child, click-through, lit
  // anchor); a shape that leaves Shapes or is freed goes through here.
  void ForgetShape(const TMyShape* S);

  // ===== interaction (private) =====
  // The XOR figure on the canvas: drawing it again erases exactly what it drew, and a paint
  // draws it again over the repainted area so that the screen and this record stay in step.
  std::function<void(TCanvas&)> FPreview;
  void ShowPreview(std::function<void(TCanvas&)> Figure);
  void HidePreview();
  // The member of a selected group under the press; it becomes SelectedChild when the button
  // is released without a move (until then the marks stay those of the whole selection).
  TMyShape* FPressedChild = nullptr;
  // The raw mouse-down point and whether the mouse has left it since.
  TPoint FPressPoint;
  bool FMouseMoved = false;
  void CreatingDown(TShiftState Shift, int X, int Y);
  void CreatingMove(TShiftState Shift, int& X, int& Y);
  void CreatingUp(TMouseButton Button, TShiftState Shift);
  void ShowCreatingPreview();
  void SelectingDown(TShiftState Shift);
  void StartDragging();
  bool ClickChecksUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void HoverMove(int X, int Y);
  void RubberBandMove(int X, int Y);
  void RubberBandUp();
  void DraggingMove(int X, int Y);
  void DraggingUp();
  void InfoMovingMove(int X, int Y);
  void InfoMovingUp();
  void ResizingMove(TShiftState Shift, int X, int Y);
  void ResizingUp(TShiftState Shift);
  void RotatingMove(int X, int Y);
  void RotatingUp();
  void NodeRemovingUp();
  void NodeAddingUp();
  void WholeDraggingMove(int X, int Y);
  void WholeDraggingUp();
  void WholeDragScope(TArrMyShape& List) const;
  void CancelMouseOperation();
  void NudgeSelection(int DX, int DY);
  void DeleteSelection();
  void DrawPreviewAfterPaint();

 public:
  // ===== connectors =====
  // The first shape (array order) with an anchor within 5 device pixels of the device point P,
  // skipping selected shapes unless one alone is selected; switches the anchor highlight. False
  // and -1, -1 when none.
  bool FindAnchorAt(TMyPoint P, int& ShapeIdx, int& AnchorIdx);
  // Attaches end End (0 start, 1 end) of Line to the anchor at device point P, or frees it. A
  // stored line is entered in the new shape's LinkLines and leaves the old shape's when no end
  // names it any more; the points stay as they are.
  void AttachLinkEnd(TMyLinkLine* Line, int End, TMyPoint P);
  // The segment of a connector (not Exclude) under the logical point P, which is moved onto it;
  // -1 and nullptr when none.
  int FindLinkSegmentAt(TMyPoint& P, TMyLinkLine*& Line, const TMyLinkLine* Exclude);
  // NewLine ends at device point P on segment Seg of Other: Other is cut there and the three
  // connectors meet at a new junction.
  void JoinLinkLine(TMyLinkLine* NewLine, TMyPoint P, int Seg, TMyLinkLine* Other);
  // Line is cut at the logical point P on segment Seg and both pieces meet at Junction.
  void SplitLinkLine(TMyPoint P, TMyLinkLine* Line, TMyLineLinkLine* Junction, int Seg);
  // The axis-parallel route of Line from StartPt to EndPt (device points) around combined
  // shapes; First is the direction leading into the route (0..3) or 4. With a canvas the old and
  // the new route are drawn there in XOR.
  void RouteLinkLine(TCanvas* Canvas, TMyLinkLine& Line, TMyShape* StartShape, TMyPoint StartPt,
                     TMyShape* EndShape, TMyPoint EndPt, int First);
  // The point 25 zoomed units outside the side of Shape's box nearest to the device point P.
  [[nodiscard]] TMyPoint ExitPoint(const TMyShape* Shape, TMyPoint P) const;
  // The first combined shape whose device box grown by Margin contains P.
  [[nodiscard]] TMyShape* CombineAt(TPoint P, int Margin) const;
  // Where a leg blocked by S in direction Dir goes instead (see LinklineAroundShape).
  [[nodiscard]] TDirAndPoint DetourAround(const TMyShape* S, TMyPoint Cur, TMyPoint Target,
                                          int Dir) const;
  // Appends the midpoints of the four sides of S's box as anchors (logical).
  void AddSideAnchors(TMyShape* S);
  // A new connector from anchor FromAnchor of From to anchor ToAnchor of To, in the surface's
  // LinkLineDrawStyle, routed by the chosen router, stored on the current layer and journalled
  // ("ACT_ADD"); nullptr when a shape is not stored here, is a connector, or lacks the anchor.
  TMyLinkLine* AddLinkLine(TMyShape* From, int FromAnchor, TMyShape* To, int ToAnchor);
  // A connector moved on its own (not with its shapes): its ends attach to the anchors they now
  // lie on, or come free.
  void ReattachMovedConnector(TMyShape* S);
  // The whole route of L between its ends as they are attached now.
  void RouteWholeConnector(TMyLinkLine& L);

 private:
  friend class TMyLinkLine;
  // Every routing of a connector goes through here.
  void RouteConnector(TMyLinkLine& L, TMyShape* StartShape, TMyPoint Start, TMyShape* EndShape,
                      TMyPoint End, int First);
  // The ends of a stored connector entered in the LinkLines of the shapes there.
  void RegisterLinkEnds(TMyLinkLine* L);
  // The X of every crossing of the mostly horizontal device segment A-B with a mostly vertical
  // segment of a connector on a visible layer.
  void HopCrossings(TMyPoint A, TMyPoint B, std::vector<Single>& Xs);
  // Tidies every connector on a visible layer and, with CrossLine, notes their vertical segments
  // for the hops of this paint pass.
  void PrepareConnectorsForPaint();
  // A new connector with the look and layer of Model, stored (not journalled).
  TMyLinkLine* StorePieceOf(TMyLinkLine* Model, const TArrMyPoint& Logical);

  // ===== obstacle-avoiding router (private) =====
  TLinkRouter FLinkRouter = TLinkRouter::lrProbing;
  // The router's picture of the drawing, kept between calls so that a move re-routes only what
  // it affects; rebuilt whenever the shapes or connectors it mirrors changed otherwise.
  std::unique_ptr<detail::TObstacleRouting, void (*)(detail::TObstacleRouting*)> FObstacleRouting{
      nullptr, &detail::FreeObstacleRouting};
  detail::TObstacleRouting& ObstacleRouting();
  int SyncObstacleRouting(bool All, TMyLinkLine* Only);

  // ===== undo and redo, grouping, z-order =====
 public:
  // Each journalled action can be undone and then redone, newest first; a new action drops what
  // was undone. The window is the journal's (UndoRedoSize actions).
  bool Undo();
  // Does again the action undone last; false when there is none.
  bool Redo();
  // Whether an action in the journal's window can be undone.
  [[nodiscard]] bool CanUndo() const;
  // Whether an undone action can be done again.
  [[nodiscard]] bool CanRedo() const;
  // Raised whenever CanUndo or CanRedo changes.
  TNotifyEvent OnUndoRedoChange;

  // The selection's top-level shapes become the members of a new group (a combined shape for
  // CombineSelected), which is selected and returned; nullptr when fewer than two shapes are
  // selected or one of them is locked.
  TMyGroup* GroupSelected();
  // As GroupSelected, into a combined shape (one outline, an obstacle for connectors).
  TMyCombine* CombineSelected();
  // The selected groups give way to their members, which become selected; false when none.
  bool UngroupSelected();
  // The z-order of the selected shapes with their members; false when nothing moved.
  bool BringToFront();
  // One step up: past the next shape tree above.
  bool BringForward();
  // Below every other shape.
  bool SendToBack();
  // One step down: past the next shape tree below.
  bool SendBackward();
  // Whether GroupSelected and CombineSelected would act.
  [[nodiscard]] bool CanGroup() const;
  // Whether UngroupSelected would act.
  [[nodiscard]] bool CanUngroup() const;
  // Whether a z-order command would act on the selection.
  [[nodiscard]] bool CanReorder() const;

 private:
  friend struct detail::TUndoHistory;
  std::unique_ptr<detail::TUndoHistory> FHistory;
  // Opens the undo step of the action RecordAction has just journalled.
  void OpenUndoStep(const TArrMyShape& AShapes, const String& AAction);
  // Drops the undone actions (journal records and steps) before a new action is recorded.
  void DropRedoSide();
  // Drops the steps whose actions have left the journal.
  void SyncUndoSteps();
  template <class TGroupClass>
  TGroupClass* GroupSelectionAs();
  // Puts the shapes in the order given (every stored shape once) and renumbers every relation.
  void ReorderShapes(const std::vector<TMyShape*>& NewOrder);
  bool MoveSelectionInZOrder(const char* AAction);
};

}  // namespace cad
