// TZiVAD: the drawing surface control.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "cad/Shapes.h"
#include "cad/Types.h"

namespace cad {

struct TRecordNotes;

namespace detail {
struct TSurfaceScratch;
// Working storage the surface lends to its own code and its shapes (tree-walk marks, outline
// buffers), so that a warm paint allocates nothing.
TSurfaceScratch& ScratchOf(TZiVAD& Surface);
}  // namespace detail

// Background grid settings of a surface. The setters only store; the host repaints.
class TGridObject : public TPersistent {
 public:
  [[nodiscard]] TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor V) { FGridColor = V; }
  // Spacings are finite and positive; other values are refused.
  [[nodiscard]] Double GridHeight() const { return FGridHeight; }
  void SetGridHeight(Double V) {
    if (IsSpacing(V)) FGridHeight = V;
  }
  [[nodiscard]] Double GridWidth() const { return FGridWidth; }
  void SetGridWidth(Double V) {
    if (IsSpacing(V)) FGridWidth = V;
  }
  [[nodiscard]] Byte GridPenSize() const { return FGridPenSize; }
  void SetGridPenSize(Byte V) { FGridPenSize = V; }
  [[nodiscard]] bool GridShow() const { return FGridShow; }
  void SetGridShow(bool V) { FGridShow = V; }
  [[nodiscard]] TGridType GridType() const { return FGridType; }
  void SetGridType(TGridType V) { FGridType = V; }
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

// Edits a string list in a modal dialog; returns true when the user confirmed. The host installs
// one (the demo installs its string list editor); without one the text tool keeps its lines.
using TStringsEditor = std::function<bool(TStrings& Lines)>;

class TZiVAD : public TGraphicControl {
 public:
  TZiVAD();
  ~TZiVAD() override;

  [[nodiscard]] const String& Version() const { return FVersion; }

  // ===== state =====
  std::vector<LayerRec> Layers;
  int CurrentLayerId = 0;
  int NextLayerId = 0;
  // Every shape, the z-order (index 0 painted first); owned, freed by RemoveShapeAt and the
  // destructor.
  std::vector<std::unique_ptr<TMyShape>> Shapes;
  int NextShapeId = 0;
  TArrMyShape Selection;
  // The shape the user works on: the latest stored or selected one, or the shape being drawn.
  // Never an owner: a shape being drawn is owned by the surface until it is stored or given up.
  TMyShape* ActiveShape = nullptr;
  String FormatVersion = "XP.h";
  std::vector<TSavedShape> Journal;
  std::unique_ptr<TBitmap> BackBitmap;
  TMyShapeNo PaintList;
  bool Busy = false;

  // Mouse state used by drawing and by the interaction code.
  TMouseOperation Operation = TMouseOperation::moSelecting;
  TMouseOperation ResumeOperation = TMouseOperation::moSelecting;
  TMyShape* SelectedChild = nullptr;
  TMyShape* ClickThroughShape = nullptr;
  TMyShape* LitAnchorShape = nullptr;
  int LitAnchorIndex = -1;

  // ===== layers =====
  int AddLayer(const String& Name, bool Visible);
  [[nodiscard]] Byte LayerCount() const;
  [[nodiscard]] int IndexOfLayer(Byte LayerId) const;
  [[nodiscard]] bool IsLayerVisible(int LayerId) const;
  bool DeleteLayer(int LayerId);
  bool DeleteAllLayers();

  // ===== shape store =====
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
  [[nodiscard]] TMyShape* DrawingShape() const { return FDrawing.get(); }
  void AbandonDrawing();
  [[nodiscard]] std::unique_ptr<TMyShape> CreateShapeForTool(TDrawTool ATool);
  [[nodiscard]] std::unique_ptr<TMyShape> CreateShapeByClassName(const String& AClassName,
                                                                 TZiVAD* ACAD);
  [[nodiscard]] int ShapeCount() const { return int(Shapes.size()); }
  [[nodiscard]] TMyShape* ShapeByIndex(int Index) const;
  [[nodiscard]] TMyShape* ShapeByName(const String& AName) const;
  [[nodiscard]] int IndexOfShapeId(int AShapeId) const;
  [[nodiscard]] TMyShape* TopLevelShape(TMyShape* AShape) const;
  [[nodiscard]] TMyRect ShapesBounds(const TArrMyShape& AShapes) const;
  [[nodiscard]] TMyRect ShapesDeviceBounds(const TArrMyShape& AShapes) const;
  void LockShapeTree(TMyShape* AShape, bool Value);
  bool DeleteShape(int AShapeId, bool Journal);
  void DetachLinks(int Index);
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
  void SelectShape(TMyShape* AShape);
  void UnselectShape(TMyShape* AShape);
  void ClearSelection();
  [[nodiscard]] int SelectedCount() const { return int(Selection.size()); }
  [[nodiscard]] int IndexOfSelected(TMyShape* AShape) const;

  // ===== journal =====
  void RecordAction(const TArrMyShape& AShapes, const String& AAction);
  void TakeSnapshot(TMyShape* AShape, const String& AAction);
  void ClearJournal();
  [[nodiscard]] Byte UndoRedoSize() const { return FUndoRedoSize; }
  void SetUndoRedoSize(Byte V);

  // ===== shape trees (used by the Angle and flip properties and the mouse code) =====
  void RotateShapeTree(TMyShape* AShape, TMyPoint C, Double AAngle);
  void FlipShapeHorizontal(TMyShape* AShape);
  void FlipShapeVertical(TMyShape* AShape);
  // Moves the attached connector ends to the shape's anchors and re-routes them.
  void UpdateLinkLines(TMyShape* AShape);

  // ===== coordinates, units, zoom and page =====
  [[nodiscard]] Double Zoom() const { return FZoom; }
  void SetZoom(Double Value);  // values <= 0 (and NaN) are refused
  [[nodiscard]] Double Ratio() const { return FRatio; }
  void SetRatio(Double V);  // values <= 0, NaN and infinity are refused
  [[nodiscard]] TUnits TheUNIT() const { return FTheUNIT; }
  void SetTheUNIT(TUnits V);
  [[nodiscard]] TXYMode XYMode() const { return FXYMode; }
  void SetXYMode(TXYMode V) { FXYMode = V; }
  [[nodiscard]] TPoint XYConvert(
      TPoint P) const;  // device <-> user corner system (its own inverse)
  [[nodiscard]] TPageStyle PageStyle() const { return FPageStyle; }
  void SetPageStyle(TPageStyle Value);
  [[nodiscard]] Cardinal PageWidth() const { return FPageWidth; }
  void SetPageWidth(Cardinal Value);  // 0 is refused
  [[nodiscard]] Cardinal PageHeight() const { return FPageHeight; }
  void SetPageHeight(Cardinal Value);
  [[nodiscard]] TPrinterOrientation PageOrientation() const { return FPageOrientation; }
  void SetPageOrientation(TPrinterOrientation V);
  [[nodiscard]] TPageStyle MatchPageStyle(Cardinal W, Cardinal H) const;
  [[nodiscard]] int PageSideToDevice(Cardinal Millimetres) const;
  [[nodiscard]] Cardinal DeviceToPageSide(int Pixels) const;
  [[nodiscard]] TLabel* LabelXY() const { return FLabelXY; }
  void SetLabelXY(TLabel* V);
  [[nodiscard]] TLabel* LabelValue() const { return FLabelValue; }
  void SetLabelValue(TLabel* V);
  // Measurement texts in the surface's unit: a logical length and a logical area.
  [[nodiscard]] String LengthText(Extended LogicalLength) const;
  [[nodiscard]] String AreaText(Extended LogicalArea) const;

  [[nodiscard]] const String& PageHead() const { return FPageHead; }
  void SetPageHead(const String& V) { FPageHead = V; }
  [[nodiscard]] const String& PageFoot() const { return FPageFoot; }
  void SetPageFoot(const String& V) { FPageFoot = V; }
  [[nodiscard]] TAlignment PageHeadAlignment() const { return FPageHeadAlignment; }
  void SetPageHeadAlignment(TAlignment V) { FPageHeadAlignment = V; }
  [[nodiscard]] TAlignment PageFootAlignment() const { return FPageFootAlignment; }
  void SetPageFootAlignment(TAlignment V) { FPageFootAlignment = V; }
  [[nodiscard]] TFont& PageHeadFont() { return *FPageHeadFont; }
  void SetPageHeadFont(const TFont& V) { FPageHeadFont->Assign(V); }
  [[nodiscard]] TFont& PageFootFont() { return *FPageFootFont; }
  void SetPageFootFont(const TFont& V) { FPageFootFont->Assign(V); }
  [[nodiscard]] Byte PageHeadToTop() const { return FPageHeadToTop; }
  void SetPageHeadToTop(Byte V) { FPageHeadToTop = V; }
  [[nodiscard]] Byte PageFootToBottom() const { return FPageFootToBottom; }
  void SetPageFootToBottom(Byte V) { FPageFootToBottom = V; }
  [[nodiscard]] bool PrintABorder() const { return FPrintABorder; }
  void SetPrintABorder(bool V) { FPrintABorder = V; }
  [[nodiscard]] Byte PrintABordertoLeft() const { return FPrintABordertoLeft; }
  void SetPrintABordertoLeft(Byte V) { FPrintABordertoLeft = V; }
  [[nodiscard]] Byte PrintABordertoTop() const { return FPrintABordertoTop; }
  void SetPrintABordertoTop(Byte V) { FPrintABordertoTop = V; }
  [[nodiscard]] Byte PrintABordertoRight() const { return FPrintABordertoRight; }
  void SetPrintABordertoRight(Byte V) { FPrintABordertoRight = V; }
  [[nodiscard]] Byte PrintABordertoBottom() const { return FPrintABordertoBottom; }
  void SetPrintABordertoBottom(Byte V) { FPrintABordertoBottom = V; }
  [[nodiscard]] bool PrintBackground() const { return FPrintBackground; }
  void SetPrintBackground(bool V) { FPrintBackground = V; }

  // ===== painting =====
  void Render(const TRect& R);
  void DrawBackgroundBitmap(TBitmap& Target, int X0, int Y0, bool UseBitmapSize);
  void DrawGrid(TBitmap& Target, const TRect& R);
  void DrawShapes(TCanvas& Canvas, const TRect& R);
  void DrawHotMarks();
  [[nodiscard]] TColor ColorOfBackGround() const { return FColorOfBackGround; }
  void SetColorOfBackGround(TColor V);
  [[nodiscard]] TBitmap& BkBitmap() { return *FBkBitmap; }
  // Converts Value to 24 bits (the given object), copies it; nullptr empties the background.
  void SetBkBitmap(TBitmap* Value);
  [[nodiscard]] TBkBitmapMode BkBitmapMode() const { return FBkBitmapMode; }
  void SetBkBitmapMode(TBkBitmapMode V);
  [[nodiscard]] TGridObject& GridOperation() { return *FGridOperation; }
  void SetGridOperation(const TGridObject& V);
  [[nodiscard]] bool HotShow() const { return FHotShow; }
  void SetHotShow(bool V) { FHotShow = V; }
  [[nodiscard]] Byte HotSize() const { return FHotSize; }
  void SetHotSize(Byte V) { FHotSize = V; }
  [[nodiscard]] TColor ColorOfHot() const { return FColorOfHot; }
  void SetColorOfHot(TColor V);

  // ===== templates and behaviour switches =====
  [[nodiscard]] int ArrowAngle() const { return FArrowAngle; }
  void SetArrowAngle(int V);
  [[nodiscard]] Byte ArrowLength() const { return FArrowLength; }
  void SetArrowLength(Byte V);
  [[nodiscard]] Byte ArrowOffset() const { return FArrowOffset; }
  void SetArrowOffset(Byte V) { FArrowOffset = V; }
  [[nodiscard]] TArrowStyle ArrowStyle() const { return FArrowStyle; }
  void SetArrowStyle(TArrowStyle V) { FArrowStyle = V; }
  [[nodiscard]] TPen& Pen() { return *FPen; }
  void SetPen(const TPen& V) { FPen->Assign(V); }
  [[nodiscard]] TBrush& Brush() { return *FBrush; }
  void SetBrush(const TBrush& V) { FBrush->Assign(V); }
  [[nodiscard]] TFont& Font() { return *FFont; }
  void SetFont(const TFont& V) { FFont->Assign(V); }
  [[nodiscard]] bool ResizeEnable() const { return FResizeEnable; }
  void SetResizeEnable(bool V) { FResizeEnable = V; }
  [[nodiscard]] bool RotateEnable() const { return FRotateEnable; }
  void SetRotateEnable(bool V) { FRotateEnable = V; }
  [[nodiscard]] int RotateConstraintDegree() const { return FRotateConstraintDegree; }
  void SetRotateConstraintDegree(int V);
  [[nodiscard]] TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode V) { FDragMode = V; }
  [[nodiscard]] bool DragTrace() const { return FDragTrace; }
  void SetDragTrace(bool V) { FDragTrace = V; }
  [[nodiscard]] bool LockBound() const { return FLockBound; }
  void SetLockBound(bool V) { FLockBound = V; }
  [[nodiscard]] bool MouseEffect() const { return FMouseEffect; }
  void SetMouseEffect(bool V) { FMouseEffect = V; }
  [[nodiscard]] bool Snap() const { return FSnap; }
  void SetSnap(bool V) { FSnap = V; }
  [[nodiscard]] Byte SnapPixels() const { return FSnapPixels; }
  void SetSnapPixels(Byte V);
  [[nodiscard]] bool SnapShape() const { return FSnapShape; }
  void SetSnapShape(bool V) { FSnapShape = V; }
  [[nodiscard]] TDrawTool ShapeTool() const { return FShapeTool; }
  void SetShapeTool(TDrawTool V);
  [[nodiscard]] bool ReturnToSelecting() const { return FReturnToSelecting; }
  void SetReturnToSelecting(bool V) { FReturnToSelecting = V; }
  [[nodiscard]] bool OperateAllLayer() const { return FOperateAllLayer; }
  void SetOperateAllLayer(bool V);
  [[nodiscard]] TLinkLineDrawStyle LinkLineDrawStyle() const { return FLinkLineDrawStyle; }
  void SetLinkLineDrawStyle(TLinkLineDrawStyle V) { FLinkLineDrawStyle = V; }
  [[nodiscard]] bool LinklineAroundShape() const { return FLinklineAroundShape; }
  void SetLinklineAroundShape(bool V) { FLinklineAroundShape = V; }
  [[nodiscard]] bool ShowHotLink() const { return FShowHotLink; }
  void SetShowHotLink(bool V) { FShowHotLink = V; }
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
  void SaveToFile(const String& FileName);
  // Replaces the drawing by the file's, whose records may be of any known format version. Ids
  // are issued afresh. Any error raises (EReadError, EFOpenError) and leaves the surface
  // exactly as it was. Notes, when given, hear what was left out without failing.
  void LoadFromStream(TStream& Stream, TRecordNotes* Notes = nullptr);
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
  bool CopySelection();
  bool CutSelection();
  bool PasteFromClipboard();

  // The dialog the text tool opens to edit a text's lines (installed by the host).
  TStringsEditor StringsEditor;

  // ===== events =====
  TLayerOp OnNewLayer;
  TLayerOp OnDeleteLayer;
  TShapeAdded OnShapeAdded;
  TShapeDeleted OnShapeDeleted;
  TShapeSelected OnShapeSelected;
  TChildhapeSelected OnChildShapeSelected;
  TShapeMouseDraggingSizingRotating OnShapeMouseDragging;
  TShapeMouseDraggingSizingRotating OnShapeMouseDragged;
  TShapeMouseDraggingSizingRotating OnShapeMouseResizing;
  TShapeMouseDraggingSizingRotating OnShapeMouseResized;
  TShapeMouseDraggingSizingRotating OnShapeMouseResizeFinished;
  TShapeMouseDraggingSizingRotating OnShapeMouseRotating;
  TShapeMouseDraggingSizingRotating OnShapeMouseRotated;
  TWholeDragOperation OnWholeDragged;
  TShapeCodeDraggingSizing OnShapeCodeDragging;
  TShapeCodeRotating OnShapeCodeRotating;
  TEnterLeaveShape OnMouseEnterShape;
  TEnterLeaveShape OnMouseLeaveShape;
  TNodeAdded OnNodeAdded;
  TNodeDeleted OnNodeDeleted;
  TActionToolToSelecting OnActionToolToSelecting;
  TNotifyEvent OnPaint;

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // ===== interaction =====
  // The left button edits through the current tool; the host forwards its mouse and keys here.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Delete removes the selection (journalled), the arrows nudge it by a pixel (Shift: by the
  // grid), Escape gives up the shape being drawn or the operation under way.
  void KeyDown(Word Key, TShiftState Shift) override;

  bool MouseIsDown = false;
  TPoint DownPoint;
  TPoint CurPoint;
  // Set by each completed editing mouse operation; for the host, the surface never reads it.
  bool Modified = false;
  // The top-level shape last reported under the mouse by the enter and leave events.
  TMyShape* HotShape = nullptr;
  int LinkTargetIndex = -1;
  int LinkTargetAnchor = -1;

  void ShowXY(int X, int Y);
  void ShowValue(const String& Text);
  // Device point in the corner system of XYMode (its own inverse).
  [[nodiscard]] TPoint DeviceToXY(TPoint P) const { return XYConvert(P); }
  void ApplyDragMode(TPoint Ref, TPoint& P) const;
  // Grid and shape-edge snapping of a device point; true when it snapped.
  bool SnapPoint(int& X, int& Y);
  // Corrects (X, Y) so that the box R, moved with it, lands by its nearest corner.
  void SnapRect(const TRect& R, int& X, int& Y);
  void ConstrainCreatePoint(TShiftState Shift, TMyShape* Shape, TPoint& P, TPoint Ref);
  void ConstrainResizePoint(TShiftState Shift, TMyShape* Shape, TPoint& P, TPoint Ref);
  // Drags the shape's HotIndex handle from From to To (device); a group scales its members.
  void ResizeShape(TMyShape* Shape, TMyPoint From, TMyPoint To);
  [[nodiscard]] bool ShapeHit(TCanvas& ACanvas, TMyShape* Shape, TPoint P);
  [[nodiscard]] bool ShapeInRect(TPoint P1, TPoint P2, TMyShape* Shape) const;
  void LayerShapes(int LayerId, TArrMyShape& List) const;
  void MoveShapeBy(TMyShape* Shape, Double DX, Double DY);
  void DrawShapeMoving(TCanvas& ACanvas, TMyShape* Shape, TPoint From, TPoint To);
  void DrawShapeRotating(TCanvas& ACanvas, TMyShape* Shape, Extended AAngle, TMyPoint C);
  void CodeDragShape(TMyShape* Shape, Double DX, Double DY);
  void SetHotShape(TMyShape* Shape, bool Entered, TPoint P);
  void EndMouseCapture();
  void ClipCursorTo(const TRect& ScreenRect);
  // True while an XOR preview (rubber band, outline) is on the control's canvas.
  [[nodiscard]] bool PreviewShown() const { return bool(FPreview); }

 protected:
  void Paint() override;
  void Resize() override;

 private:
  template <class F>
  void ChangePageOrRollBack(F&& Change);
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

  friend detail::TSurfaceScratch& detail::ScratchOf(TZiVAD& Surface);
  std::unique_ptr<detail::TSurfaceScratch> FScratch;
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
};

}  // namespace cad
