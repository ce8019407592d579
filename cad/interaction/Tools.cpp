// TZiVAD - the drawing tools: choosing a tool, drawing new shapes, the node tools and the drag
// of the whole drawing.
#include "cad/cad.h"
#include "interaction/InteractionPriv.h"
#include "shapes/ShapeKindTable.h"
#include "shapes/ShapesPriv.h"
#include "surface/SurfacePriv.h"

namespace cad {

// =============================================================================================
// TZiVAD - tool choice
// =============================================================================================

void TZiVAD::SetShapeTool(TDrawTool V) {
  // Whatever the new tool, a half-drawn shape is given up: it was never stored, and a connector
  // being drawn takes its index out of the shapes it touched.
  HidePreview();
  AbandonDrawing();
  if (MouseIsDown) {
    MouseIsDown = false;
    EndMouseCapture();
  }
  FShapeTool = V;
  if (detail::KindForTool(V) != nullptr) {
    Operation = TMouseOperation::moCreating;
    ActiveShape = nullptr;
    // Forget the highlighted anchor without drawing over it.
    LitAnchorShape = nullptr;
    LitAnchorIndex = -1;
  } else {
    switch (V) {
      case TDrawTool::SpSelecting:
        Operation = TMouseOperation::moSelecting;
        break;
      case TDrawTool::SpRotateSelecting:
        Operation = TMouseOperation::moRotateSelecting;
        break;
      case TDrawTool::SpPolylinePolygonPointAdding:
        Operation = TMouseOperation::moNodeAdding;
        break;
      case TDrawTool::SpPolylinePolygonPointRemoving:
        Operation = TMouseOperation::moNodeRemoving;
        break;
      case TDrawTool::SpDragWhole:
        Operation = TMouseOperation::moWholeDragging;
        break;
      case TDrawTool::SpClose:
        Operation = TMouseOperation::moNone;
        break;
      case TDrawTool::SpBrowse:
        Operation = TMouseOperation::moBrowsing;
        break;
      default:
        break;
    }
  }
  Invalidate();
}

// =============================================================================================
// TZiVAD - Shift constraint while drawing
// =============================================================================================

void TZiVAD::ConstrainCreatePoint(TShiftState Shift, TMyShape* Shape, TPoint& P, TPoint Ref) {
  if (!Shift.Contains(TShiftStateItem::ssShift)) return;
  if (ShapeCast<TMyLine>(Shape)) {
    P = detail::ConstrainAxisParallel(P, Ref);
  } else if (ShapeCast<TMyRectangle>(ActiveShape)) {
    P = detail::ConstrainSquare(P, Ref);
  }
}

// =============================================================================================
// TZiVAD - drawing a new shape
// =============================================================================================

void TZiVAD::ShowCreatingPreview() {
  TMyShape* S = DrawingShape();
  if (!S || ActiveShape != S) {
    HidePreview();
    return;
  }
  const TPoint A = DownPoint, B = CurPoint;
  if (auto* L = ShapeCast<TMyLinkLine>(S)) {
    // The routed band is the line's points (routed by the moves); a free band runs from the
    // start to the mouse. The figure keeps its points so that it erases exactly itself.
    TArrMyPoint Band;
    if (L->LinkLineDrawStyle() == TLinkLineDrawStyle::lldsFree) {
      Band = {L->StartShape() ? L->StartAnchorPoint() : ToMyPoint(A),
              L->EndShape() ? L->EndAnchorPoint() : ToMyPoint(B)};
    } else {
      for (int I = 0; I < L->PointCount(); ++I) Band.push_back(L->ZoomedPoint(I));
    }
    ShowPreview([Band](TCanvas& C) {
      SetTraceCanvas(C);
      if (Band.size() < 2) return;
      TPoint P = RoundPoint(Band.front());
      C.MoveTo(P.X, P.Y);
      for (std::size_t I = 1; I < Band.size(); ++I) {
        P = RoundPoint(Band[I]);
        C.LineTo(P.X, P.Y);
      }
    });
    return;
  }
  // The fixed segments of a multi-click line are not painted (the shape is not stored yet), so
  // they belong to the figure; the band from the last node follows the mouse.
  TArrPoint Fixed;
  if (ShapeCast<TMyPolyLine>(S))
    for (int I = 0; I < S->PointCount(); ++I) Fixed.push_back(RoundPoint(S->ZoomedPoint(I)));
  ShowPreview([S, A, B, Fixed](TCanvas& C) {
    SetTraceCanvas(C);
    for (size_t I = 1; I < Fixed.size(); ++I) S->DrawCreating(C, Fixed[I - 1], Fixed[I]);
    S->DrawCreating(C, A, B);
  });
}

void TZiVAD::CreatingDown(TShiftState Shift, int X, int Y) {
  HidePreview();
  if (!Selection.empty()) Invalidate();  // the marks go
  ClearSelection();
  ResumeOperation = FReturnToSelecting ? TMouseOperation::moSelecting : TMouseOperation::moCreating;
  if (FShapeTool != TDrawTool::SpLinkLine) SnapPoint(X, Y);
  CurPoint = DownPoint = TPoint{X, Y};
  if (ActiveShape != DrawingShape()) ActiveShape = DrawingShape();
  if (!ActiveShape) {
    std::unique_ptr<TMyShape> Made = CreateShapeForTool(FShapeTool);
    if (!Made) {
      // A tool whose kind is not available draws nothing.
      MouseIsDown = false;
      return;
    }
    Made->ShapeIndex = ShapeCount();
    if (auto* L = ShapeCast<TMyLinkLine>(Made.get())) L->StoreDrawStyle(FLinkLineDrawStyle);
    BeginDrawing(std::move(Made));
    if (auto* L = ShapeCast<TMyLinkLine>(ActiveShape)) AttachLinkEnd(L, 0, ToMyPoint(DownPoint));
  }
  TMyShape* S = ActiveShape;
  if (S->PointCount() > 0) {
    const int Ref = ShapeCast<TMyPolyLine>(S) ? S->PointCount() - 1 : 0;
    TPoint P = CurPoint;
    ConstrainCreatePoint(Shift, S, P, RoundPoint(S->ZoomedPoint(Ref)));
    S->AddPoint(P);
  } else {
    S->AddPoint(CurPoint);
  }
  CurPoint = TPoint{X, Y};
  if (S->PointCount() > 0) DownPoint = RoundPoint(S->ZoomedPoint(S->PointCount() - 1));
  ShowCreatingPreview();
}

void TZiVAD::CreatingMove(TShiftState Shift, int& X, int& Y) {
  if (FShapeTool != TDrawTool::SpLinkLine) {
    SnapPoint(X, Y);
  } else {
    // The anchor under the mouse is lit, and a connector being drawn ends there.
    FindAnchorAt(ToMyPoint(TPoint{X, Y}), LinkTargetIndex, LinkTargetAnchor);
    if (auto* L = ShapeCast<TMyLinkLine>(DrawingShape())) {
      L->EndShapeIndex = LinkTargetIndex;
      L->EndAnchor = LinkTargetAnchor;
    }
  }
  TMyShape* S = DrawingShape();
  if (!S || ActiveShape != S) return;
  CurPoint = TPoint{X, Y};
  ConstrainCreatePoint(Shift, S, CurPoint, DownPoint);
  // A routed connector takes the route of its band as its points.
  if (auto* L = ShapeCast<TMyLinkLine>(S)) (void)L->RubberBand(DownPoint, CurPoint);
  ShowCreatingPreview();
  String Text;
  S->MeasureText(DownPoint, CurPoint, Text);
  ShowValue(Text);
}

void TZiVAD::CreatingUp(TMouseButton Button, TShiftState Shift) {
  // A handler (a tool change, a deletion) may have given the shape up since the press.
  TMyShape* S = DrawingShape();
  if (!S || ActiveShape != S) {
    HidePreview();
    return;
  }
  Modified = true;
  if (FShapeTool != TDrawTool::SpLinkLine) SnapPoint(CurPoint.X, CurPoint.Y);
  ConstrainCreatePoint(Shift, S, CurPoint, DownPoint);
  if (!S->CreateComplete(Button, CurPoint)) {
    ShowCreatingPreview();
    return;
  }
  HidePreview();
  S->ShapeIndex = ShapeCount();
  S->ShapeId = NextShapeId;
  S->SetName("Shape" + std::to_string(S->ShapeId));
  EndMouseCapture();
  if (auto* T = ShapeCast<TMyText>(S)) {
    TStringList Lines;
    if (StringsEditor && StringsEditor(Lines)) T->Lines().Assign(Lines);
    const TMyRect B = MyPointsBounds(T->Points);
    T->Points = {TMyPoint{B.Left, B.Top}, TMyPoint{B.Right, B.Top}, TMyPoint{B.Right, B.Bottom},
                 TMyPoint{B.Left, B.Bottom}};
  }
  if (!StoreShape(S)) return;
  if (auto* L = ShapeCast<TMyLinkLine>(S)) {
    // The highlight goes with the repaint below; its ends are entered now that it is stored.
    LitAnchorShape = nullptr;
    LitAnchorIndex = -1;
    RegisterLinkEnds(L);
  }
  RecordAction(TArrMyShape{S}, ACT_ADD);
  ClearSelection();
  SelectShape(S);
  S->EndCreate(DownPoint, CurPoint);
  if (FLinkRouter == TLinkRouter::lrAvoidObstacles)
    if (auto* L = ShapeCast<TMyLinkLine>(S)) RouteLinkLineAroundObstacles(L);
  ActiveShape = S;
  // The handler gets a copy: the surface goes on with no active shape whatever it does.
  TMyShape* Added = S;
  if (OnShapeAdded) OnShapeAdded(Added, ShapeCount());
  ActiveShape = nullptr;
  if (FReturnToSelecting) {
    if (OnActionToolToSelecting) OnActionToolToSelecting();
    Operation = ResumeOperation;
    FShapeTool = TDrawTool::SpSelecting;
  }
  Invalidate();
}

// =============================================================================================
// TZiVAD - node tools
// =============================================================================================

void TZiVAD::NodeRemovingUp() {
  int Code = -9;
  TMyShape* Target = nullptr;
  if (Selection.size() == 1 && detail::IsNodeShape(Selection.front())) {
    TMyShape* S = Selection.front();
    const bool Closed = ShapeCast<TMyPolygon>(S) != nullptr;
    int I = detail::NodeAt(*S, DownPoint, HotSize(), Closed);
    // Only a closing point that has strayed from the first corner is hit on its own.
    if (I < 0 && Closed && S->PointCount() > 0) {
      const TPoint Q = RoundPoint(S->ZoomedPoint(S->PointCount() - 1));
      const int H = HotSize();
      if (DownPoint.X >= Q.X - H && DownPoint.X < Q.X + H && DownPoint.Y >= Q.Y - H &&
          DownPoint.Y < Q.Y + H)
        I = S->PointCount() - 1;
    }
    if (I >= 0) {
      Target = S;
      if (Closed) {
        if (S->PointCount() <= 4) {
          Code = -8;
        } else if (I == S->PointCount() - 1) {
          Code = -7;
        } else {
          Code = I;
          RecordAction(TArrMyShape{S}, ACT_CHANGE);
          DeleteMyPoint(I, S->Points);
          if (I == 0) S->Points.back() = S->Points.front();
          Modified = true;
        }
      } else if (S->PointCount() > 2) {
        Code = I;
        RecordAction(TArrMyShape{S}, ACT_CHANGE);
        DeleteMyPoint(I, S->Points);
        Modified = true;
      } else {
        Code = -8;
      }
    }
  }
  Invalidate();
  if (Code != -9 && OnNodeDeleted) {
    TMyShape* Copy = Target;
    OnNodeDeleted(Copy, Code);
  }
}

void TZiVAD::NodeAddingUp() {
  const TMyPoint P = ToMyPoint(CurPoint);
  const TArrMyShape Targets = Selection;
  for (TMyShape* S : Targets) {
    // A handler may have deleted shapes meanwhile.
    if (IndexOfSelected(S) < 0 || !detail::IsNodeShape(S)) continue;
    int I = -1;
    for (int K = 1; K < S->PointCount(); ++K)
      if (detail::SegmentDistance2(P, S->ZoomedPoint(K - 1), S->ZoomedPoint(K)) <= 64) {
        I = K;
        break;
      }
    if (I < 0) continue;
    RecordAction(TArrMyShape{S}, ACT_CHANGE);
    const Double Z = Zoom();
    InsertMyPoint(TMyPoint{Single(CurPoint.X / Z), Single(CurPoint.Y / Z)}, I, S->Points);
    Modified = true;
    Invalidate();
    if (OnNodeAdded) {
      TMyShape* Copy = S;
      OnNodeAdded(Copy, I);
    }
  }
}

// =============================================================================================
// TZiVAD - dragging the whole drawing
// =============================================================================================

void TZiVAD::WholeDragScope(TArrMyShape& List) const {
  List.clear();
  if (!FOperateAllLayer) {
    LayerShapes(CurrentLayerId, List);
    return;
  }
  for (const auto& S : Shapes)
    if (!S->IsGrouped()) List.push_back(S.get());
}

void TZiVAD::WholeDraggingMove(int X, int Y) {
  HidePreview();
  CurPoint = TPoint{X, Y};
  ApplyDragMode(DownPoint, CurPoint);
  TArrMyShape List;
  WholeDragScope(List);
  const TPoint A = DownPoint, B = CurPoint;
  ShowPreview([this, List, A, B](TCanvas& C) {
    SetTraceCanvas(C);
    for (TMyShape* S : List) DrawShapeMoving(C, S, A, B);
  });
}

void TZiVAD::WholeDraggingUp() {
  HidePreview();
  Modified = true;
  ApplyDragMode(DownPoint, CurPoint);
  const int DX = CurPoint.X - DownPoint.X, DY = CurPoint.Y - DownPoint.Y;
  if (DX != 0 || DY != 0) {
    TArrMyShape List;
    WholeDragScope(List);
    for (TMyShape* S : List) MoveShapeBy(S, DX, DY);
    for (TMyShape* S : List) UpdateLinkLines(S);
    if (OnWholeDragged) OnWholeDragged();
  }
  Invalidate();
}

}  // namespace cad
