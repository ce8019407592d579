// TZiVAD: construction, defaults, layers, the shape store, look-ups, the selection list and the
// simple setters.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "cad/cad.h"
#include "shapes/ShapeKindTable.h"
#include "surface/SurfacePriv.h"

namespace cad {

// =============================================================================================
// TUserData
// =============================================================================================

bool TUserData::AddItem(const String& Key, const String& Value) {
  for (const auto& Item : Items)
    if (Item.Key == Key) return false;
  Items.push_back({Key, Value});
  return true;
}

void TUserData::CopyFrom(const TUserData& Source) {
  if (&Source == this) return;
  Items = Source.Items;
}

// =============================================================================================
// Internal helpers
// =============================================================================================

namespace detail {

TSurfaceScratch& ScratchOf(TZiVAD& Surface) { return *Surface.FScratch; }

}  // namespace detail

bool TMyShape::IsStoredIn(const TZiVAD& Owner) const {
  const int I = ShapeIndex;
  if (I >= 0 && I < Owner.ShapeCount() && Owner.Shapes[size_t(I)].get() == this) return true;
  // StoreShape marks the shape and RemoveShapeAt unmarks it, so no scan of Shapes is needed.
  return FStoredIn == &Owner;
}

void TZiVAD::ForgetShape(const TMyShape* S) {
  if (!S) return;
  Selection.erase(std::remove(Selection.begin(), Selection.end(), S), Selection.end());
  if (ActiveShape == S) ActiveShape = nullptr;
  if (SelectedChild == S) SelectedChild = nullptr;
  if (ClickThroughShape == S) ClickThroughShape = nullptr;
  if (HotShape == S) HotShape = nullptr;
  if (FPressedChild == S) FPressedChild = nullptr;
  // A preview may draw this shape: it is dropped, the repaint that follows clears the screen.
  FPreview = nullptr;
  if (LitAnchorShape == S) {
    LitAnchorShape = nullptr;
    LitAnchorIndex = -1;
  }
  // ===== obstacle-avoiding router: its picture names shapes by address =====
  detail::ForgetObstacleRouting(FObstacleRouting.get());
}

TMyShape* TZiVAD::BeginDrawing(std::unique_ptr<TMyShape> AShape) {
  AbandonDrawing();
  FDrawing = std::move(AShape);
  ActiveShape = FDrawing.get();
  return ActiveShape;
}

void TZiVAD::AbandonDrawing() {
  if (!FDrawing) return;
  if (TMyLinkLine* L = ShapeCast<TMyLinkLine>(FDrawing.get())) {
    // A connector being drawn has entered its (future) index in the shapes its ends touch. Only
    // an index past the stored shapes can be its own; a lower one names a stored connector.
    if (L->ShapeIndex >= ShapeCount()) {
      for (int End : {L->StartShapeIndex, L->EndShapeIndex})
        if (TMyShape* T = ShapeByIndex(End)) T->RemoveLinkLine(L->ShapeIndex);
    }
  }
  ForgetShape(FDrawing.get());
  FDrawing.reset();
}

// =============================================================================================
// TZiVAD - construction and destruction
// =============================================================================================

TZiVAD::TZiVAD() : FScratch(std::make_unique<detail::TSurfaceScratch>()) {
  // 1. The owned objects, with the platform's defaults.
  FGridOperation = std::make_unique<TGridObject>();
  BackBitmap = std::make_unique<TBitmap>();
  FBkBitmap = std::make_unique<TBitmap>();
  FPageHeadFont = std::make_unique<TFont>();
  FPageFootFont = std::make_unique<TFont>();
  FFont = std::make_unique<TFont>();
  FPen = std::make_unique<TPen>();
  FBrush = std::make_unique<TBrush>();
  FUserData = std::make_unique<TUserData>();

  // 2. Versions.
  FVersion = "XP.h.3";
  FormatVersion = "XP.h";

  // 3. The surface paints all of itself and does its own mouse work: no capture, no click events.
  SetControlStyle(TControlStyle{TControlStyleItem::csOpaque, TControlStyleItem::csReplicatable});
  SetCursor(crCross);

  // 4. Page A4; the control keeps its size until the page setters are used.
  FPageStyle = TPageStyle::A4;
  FPageWidth = 210;
  FPageHeight = 297;

  // 5. The first layer, before any handler can be attached.
  AddLayer("Layer0", true);

  // 6. Selecting mode without a repaint.
  FShapeTool = TDrawTool::SpSelecting;
  Operation = TMouseOperation::moSelecting;
  ResumeOperation = TMouseOperation::moSelecting;
  NextShapeId = 0;
  ActiveShape = nullptr;
}

TZiVAD::~TZiVAD() {
  // Shapes go first and quietly; nothing may keep pointing at them.
  AbandonDrawing();
  Selection.clear();
  ActiveShape = nullptr;
  SelectedChild = nullptr;
  ClickThroughShape = nullptr;
  HotShape = nullptr;
  FPressedChild = nullptr;
  FPreview = nullptr;
  LitAnchorShape = nullptr;
  LitAnchorIndex = -1;
  FShapeById.clear();
  Shapes.clear();
  PaintList.clear();

  OnUndoRedoChange = nullptr;
  ClearJournal();
  FUndoRedoSize = 0;

  // No shapes are left, so this only removes the records and tells the host about each.
  DeleteAllLayers();

  // The labels outlive us: they must not notify a surface that is gone.
  if (FLabelXY) FLabelXY->RemoveFreeNotification(this);
  if (FLabelValue && FLabelValue != FLabelXY) FLabelValue->RemoveFreeNotification(this);
  FLabelXY = nullptr;
  FLabelValue = nullptr;

  BackBitmap.reset();
  FBkBitmap.reset();
  FPen.reset();
  FBrush.reset();
  FFont.reset();
  FPageHeadFont.reset();
  FPageFootFont.reset();
  FGridOperation.reset();
  FUserData.reset();
}

void TZiVAD::Notification(TComponent* AComponent, TOperation AOperation) {
  TGraphicControl::Notification(AComponent, AOperation);
  if (AOperation != TOperation::opRemove || !AComponent) return;
  if (AComponent == FLabelXY) FLabelXY = nullptr;
  if (AComponent == FLabelValue) FLabelValue = nullptr;
}

// =============================================================================================
// TZiVAD - layers
// =============================================================================================

int TZiVAD::AddLayer(const String& Name, bool Visible) {
  for (const auto& L : Layers)
    if (L.Name == Name) return -1;
  // The layer count is a byte: a 256th layer would read as none at all.
  if (Layers.size() >= 255) return -1;
  // The counter moves on only after OnNewLayer; a layer its handler adds takes the next free id.
  int Id = NextLayerId;
  while (std::any_of(Layers.begin(), Layers.end(), [Id](const LayerRec& L) { return L.Id == Id; }))
    ++Id;
  Layers.push_back(LayerRec{Name, Id, Visible});
  CurrentLayerId = Id;
  if (OnNewLayer) OnNewLayer(Id, Name, Visible);
  // A handler may have added layers of its own meanwhile: the counter never goes back below them.
  NextLayerId = std::max(NextLayerId, Id + 1);
  return Id;
}

Byte TZiVAD::LayerCount() const { return Byte(Layers.size()); }

int TZiVAD::IndexOfLayer(Byte LayerId) const {
  for (int I = int(Layers.size()) - 1; I >= 0; --I)
    if (Layers[size_t(I)].Id == int(LayerId)) return I;
  return -1;
}

bool TZiVAD::IsLayerVisible(int LayerId) const {
  for (const auto& L : Layers)
    if (L.Id == LayerId) return L.Visible;
  return false;
}

// =============================================================================================
// TZiVAD - shape store
// =============================================================================================

std::shared_ptr<const TFont> TZiVAD::FontForNewShapes() const {
  if (!FFontForShapes || !(*FFontForShapes == *FFont)) {
    auto Copy = std::make_shared<TFont>();
    Copy->Assign(*FFont);
    FFontForShapes = std::move(Copy);
  }
  return FFontForShapes;
}

bool TZiVAD::StoreShape(TMyShape* AShape) {
  if (!AShape) return false;
  if (AShape->IsStoredIn(*this)) return true;
  if (AShape == FDrawing.get()) return StoreShape(FDrawing);
  std::unique_ptr<TMyShape> Owned(AShape);
  if (StoreShape(Owned)) return true;
  (void)Owned.release();  // refused: the caller keeps it
  return false;
}

bool TZiVAD::StoreShape(std::unique_ptr<TMyShape>& Owned) {
  if (!Owned) return false;
  // Already ours: storing it again would give it two owners.
  if (Owned->IsStoredIn(*this)) return true;
  if (LayerCount() == 0) {
    // The caller reports the failure; the host program keeps running.
    Application().MessageBox("Error!There is no Layer!", "Error");
    return false;
  }
  TMyShape* AShape = Owned.get();
  AShape->ShapeIndex = ShapeCount();
  Shapes.push_back(std::move(Owned));
  AShape->LayerId = CurrentLayerId;
  AShape->FStoredIn = this;
  AShape->FRegisteredId = AShape->ShapeId;
  // With ids shared, the look-up answers the first shape in Shapes: an earlier holder of the id
  // keeps the entry while it still has that id.
  auto [It, Inserted] = FShapeById.try_emplace(AShape->ShapeId, AShape);
  if (!Inserted && It->second->ShapeId != AShape->ShapeId) It->second = AShape;
  ++NextShapeId;
  return true;
}

void TZiVAD::RegisterShapeId(TMyShape* S, int Id) const {
  if (S->FStoredIn == this) {
    const auto Old = FShapeById.find(S->FRegisteredId);
    if (Old != FShapeById.end() && Old->second == S) FShapeById.erase(Old);
  }
  FShapeById[Id] = S;
  S->FStoredIn = const_cast<TZiVAD*>(this);
  S->FRegisteredId = Id;
}

void TZiVAD::UnregisterShape(TMyShape* S) {
  if (S->FStoredIn != this) return;
  const auto It = FShapeById.find(S->FRegisteredId);
  if (It != FShapeById.end() && It->second == S) FShapeById.erase(It);
  S->FStoredIn = nullptr;
}

namespace {

// Whether V survives the conversion to Single as a finite number.
bool FitsSingle(Extended V) {
  return std::isfinite(V) && std::fabs(V) <= Extended(std::numeric_limits<Single>::max());
}

}  // namespace

int TZiVAD::AddShape(TZiVAD* ACAD, TDrawTool ATool, const String& AName,
                     const std::vector<TMyPoint>& APoints, Extended AAngle, const String& AText) {
  if (!ACAD) ACAD = this;
  const detail::TShapeKindRow* Kind = detail::KindForTool(ATool);
  if (!Kind || !Kind->AddShapePointsFit(APoints.size())) return -1;
  // A NaN or infinite number from the host would poison every later bound, hit test and paint.
  // The angle is kept as a Single: one too large for it would turn into infinity there.
  if (!FitsSingle(AAngle)) return -1;
  for (const TMyPoint& P : APoints)
    if (!std::isfinite(P.X) || !std::isfinite(P.Y)) return -1;

  // Device points in the user's corner system -> top-left device points.
  TArrMyPoint Pts = APoints;
  const Single W = Single(Width());
  const Single H = Single(Height());
  for (TMyPoint& P : Pts) {
    switch (XYMode()) {
      case TXYMode::Mode0:
        break;
      case TXYMode::Mode1:
        P.Y = H - P.Y;
        break;
      case TXYMode::Mode2:
        P.X = W - P.X;
        P.Y = H - P.Y;
        break;
      case TXYMode::Mode3:
        P.X = W - P.X;
        break;
    }
  }
  // A finite device point can still overflow once it is made logical (a zoom below 1); such a
  // shape is refused before anything is made.
  const Double Z = ACAD->Zoom();
  for (const TMyPoint& P : Pts)
    if (!FitsSingle(P.X / Z) || !FitsSingle(P.Y / Z)) return -1;

  std::unique_ptr<TMyShape> Made;
  if (ATool == TDrawTool::SpElliArc) {
    // Three points that do not span an ellipse quarter make a straight line instead.
    const TMyPoint P0 = Pts[0], P1 = Pts[1], P2 = Pts[2];
    if (std::fabs(P0.Y - P1.Y) == std::fabs(P1.Y - P2.Y) ||
        std::fabs(P0.X - P1.X) == std::fabs(P1.X - P2.X)) {
      Pts = {P0, P2};
      Made = std::make_unique<TMyLine>(ACAD);
    }
  }
  if (!Made) Made = Kind->Make(ACAD);
  if (!Made) return -1;

  // A half-drawn shape that the field owned is given up for the new one.
  detail::ReleaseActiveShape(*this);
  ActiveShape = Made.get();
  try {
    TMyShape& S = *Made;
    if (ATool == TDrawTool::SpText) S.SetInfo(AText);
    for (const TMyPoint& P : Pts) S.Points.push_back(TMyPoint{Single(P.X / Z), Single(P.Y / Z)});
    S.Anchors.clear();
    if (ATool == TDrawTool::SpPolygon) S.Points.push_back(S.Points.front());
    if (ATool == TDrawTool::SpLineLinkLine) S.AddPoint(RoundPoint(Pts.front()));
    S.SetName(AName);
    S.ShapeId = NextShapeId;
    S.ShapeIndex = ShapeCount();
    // Lines and polygons turn about their stored centre: the middle of their box, not the origin.
    S.Centre = S.BoundsCorner(4);
    S.SetAngle(Single(AAngle));
    S.Centre = S.BoundsCorner(4);
    S.InfoPos = TMyPoint{S.Centre.X, S.BoundsCorner(2).Y + 10};
  } catch (...) {
    // The half-built shape is freed by Made; the field must not keep pointing at it.
    ActiveShape = nullptr;
    throw;
  }

  TMyShape* Stored = Made.get();
  if (!StoreShape(Made)) {
    ActiveShape = nullptr;
    return -1;
  }
  const int StoredId = Stored->ShapeId;

  if (OnShapeAdded) OnShapeAdded(ActiveShape, ShapeCount());

  // A handler may have replaced the shape, or deleted it (which clears ActiveShape).
  TMyShape* Target = ActiveShape;
  if (Target) RecordAction(TArrMyShape{Target}, ACT_ADD);
  const int Result = Target ? Target->ShapeId : StoredId;
  // Clearing the selection forgets ActiveShape when a handler put a selected shape there.
  ClearSelection();
  if (Target) {
    ActiveShape = Target;
    SelectShape(Target);
  }
  Invalidate();
  return Result;
}

std::unique_ptr<TMyShape> TZiVAD::CreateShapeForTool(TDrawTool ATool) {
  const detail::TShapeKindRow* Kind = detail::KindForTool(ATool);
  return Kind ? Kind->Make(this) : nullptr;
}

std::unique_ptr<TMyShape> TZiVAD::CreateShapeByClassName(const String& AClassName, TZiVAD* ACAD) {
  const detail::TShapeKindRow* Kind = detail::KindForClassName(AClassName.c_str());
  return Kind ? Kind->Make(ACAD ? ACAD : this) : nullptr;
}

// =============================================================================================
// TZiVAD - look-ups and bounds
// =============================================================================================

TMyShape* TZiVAD::ShapeByIndex(int Index) const {
  if (Index < 0 || Index >= ShapeCount()) return nullptr;
  return Shapes[size_t(Index)].get();
}

TMyShape* TZiVAD::ShapeByName(const String& AName) const {
  for (const auto& S : Shapes)
    if (S->Name() == AName) return S.get();
  return nullptr;
}

int TZiVAD::IndexOfShapeId(int AShapeId) const {
  // The entry is trusted only while its shape still has that id and sits where its index says;
  // otherwise (an id or index changed after storing) the scan answers and the entry is renewed.
  if (const auto It = FShapeById.find(AShapeId); It != FShapeById.end()) {
    const TMyShape* S = It->second;
    const int I = S->ShapeIndex;
    if (S->ShapeId == AShapeId && I >= 0 && I < ShapeCount() && Shapes[size_t(I)].get() == S)
      return I;
  }
  // The position found is the answer: the shape's own ShapeIndex may have been written by a host.
  for (int I = 0; I < ShapeCount(); ++I)
    if (TMyShape* S = Shapes[size_t(I)].get(); S->ShapeId == AShapeId) {
      RegisterShapeId(S, AShapeId);
      return I;
    }
  return -1;
}

TMyShape* TZiVAD::TopLevelShape(TMyShape* AShape) const {
  // Bounded by the shape count, so a parent chain that loops cannot hang the caller.
  TMyShape* S = AShape;
  for (int Steps = 0; S && S->ParentIndex >= 0 && Steps <= ShapeCount(); ++Steps) {
    TMyShape* P = ShapeByIndex(S->ParentIndex);
    if (!P) break;
    S = P;
  }
  return S;
}

TMyRect TZiVAD::ShapesBounds(const TArrMyShape& AShapes) const {
  TMyRect R;
  bool Any = false;
  for (const TMyShape* S : AShapes) {
    if (!S) continue;
    for (const TMyPoint& P : S->Points) {
      if (!Any) {
        R = TMyRect{P.X, P.Y, P.X, P.Y};
        Any = true;
        continue;
      }
      R.Left = std::min(R.Left, P.X);
      R.Top = std::min(R.Top, P.Y);
      R.Right = std::max(R.Right, P.X);
      R.Bottom = std::max(R.Bottom, P.Y);
    }
  }
  return R;
}

TMyRect TZiVAD::ShapesDeviceBounds(const TArrMyShape& AShapes) const {
  TMyRect R = ShapesBounds(AShapes);
  const Double Z = Zoom();
  return TMyRect{Single(R.Left * Z), Single(R.Top * Z), Single(R.Right * Z), Single(R.Bottom * Z)};
}

void TZiVAD::LockShapeTree(TMyShape* AShape, bool Value) {
  // Members first, then the shape itself (post-order).
  detail::WalkShapeTree(*this, AShape, detail::TNoVisit{},
                        [Value](TMyShape& S) { S.SetLockedState(Value); });
}

// =============================================================================================
// TZiVAD - selection list
// =============================================================================================

void TZiVAD::SelectShape(TMyShape* AShape) {
  if (!AShape) return;
  TMyShape* S = AShape->ParentIndex >= 0 ? TopLevelShape(AShape) : AShape;
  if (std::find(Selection.begin(), Selection.end(), S) != Selection.end()) return;
  Selection.push_back(S);
}

void TZiVAD::UnselectShape(TMyShape* AShape) {
  auto It = std::find(Selection.begin(), Selection.end(), AShape);
  if (It == Selection.end()) return;
  if (ActiveShape == AShape) ActiveShape = nullptr;
  if (SelectedChild == AShape) SelectedChild = nullptr;
  Selection.erase(It);
}

void TZiVAD::ClearSelection() {
  while (!Selection.empty()) UnselectShape(Selection.front());
}

int TZiVAD::IndexOfSelected(TMyShape* AShape) const {
  for (int I = int(Selection.size()) - 1; I >= 0; --I)
    if (Selection[size_t(I)] == AShape) return I;
  return -1;
}

// =============================================================================================
// TZiVAD - simple setters
// =============================================================================================

void TZiVAD::SetArrowAngle(int V) {
  if (V >= 0 && V <= 359) FArrowAngle = V;
}

void TZiVAD::SetArrowLength(Byte V) {
  if (V >= 10 && V <= 80) FArrowLength = V;
}

void TZiVAD::SetRotateConstraintDegree(int V) {
  if (V >= 0) FRotateConstraintDegree = V;
}

void TZiVAD::SetSnapPixels(Byte V) {
  if (Double(V) < GridOperation().GridWidth() && Double(V) < GridOperation().GridHeight())
    FSnapPixels = V;
}

void TZiVAD::SetOperateAllLayer(bool V) {
  if (V == FOperateAllLayer) return;
  FOperateAllLayer = V;
  ClearSelection();
  Repaint();
}

}  // namespace cad
