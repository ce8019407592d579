// Value types, enumerations and small records of the drawing component.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

namespace cad {

using namespace platform;  // the component is written in the platform's vocabulary

using Single = float;
// A double precision number.
using Double = double;
// An extended precision number (80 bits on x86-64).
using Extended = long double;

class TMyShape;
class TZiVAD;

// ---------------------------------------------------------------------------------------------
// Geometry values
// ---------------------------------------------------------------------------------------------

// A logical point (floats).
struct TMyPoint {
  // Horizontal coordinate.
  Single X = 0;
  // Vertical coordinate.
  Single Y = 0;
  // Equal when both coordinates are.
  friend constexpr bool operator==(const TMyPoint&, const TMyPoint&) = default;
};
// An array of logical points.
using TArrMyPoint = std::vector<TMyPoint>;
// An array of device points.
using TArrPoint = std::vector<TPoint>;

// A logical box (floats).
struct TMyRect {
  // Left side.
  Single Left = 0;
  // Top side.
  Single Top = 0;
  // Right side.
  Single Right = 0;
  // Bottom side.
  Single Bottom = 0;
  // Equal when all four sides are.
  friend constexpr bool operator==(const TMyRect&, const TMyRect&) = default;
};

// Dir: 0 left, 1 down, 2 right, 3 up; Point: where the step ends.
struct TDirAndPoint {
  // The step's direction.
  Byte Dir = 0;
  // Where the step ends.
  TMyPoint Point;
  // Equal when direction and point are.
  friend constexpr bool operator==(const TDirAndPoint&, const TDirAndPoint&) = default;
};
// An array of steps.
using TArrDirAndPoints = std::vector<TDirAndPoint>;

// A list of shape indices.
using TMyShapeNo = std::vector<std::uint32_t>;
// A list of shapes (not owned).
using TArrMyShape = std::vector<TMyShape*>;

// ---------------------------------------------------------------------------------------------
// Enumerations (ordinals are stored in streams: keep the order)
// ---------------------------------------------------------------------------------------------

// What the left mouse button does on the surface: the tool.
enum class TDrawTool {
  SpLinkLine,
  SpSelecting,
  SpRotateSelecting,
  SpLine,
  SpRuleLine,
  SpPolyLine,
  SpRectangle,
  SpLinkPoint,
  SpLineLinkLine,
  SpEllipse,
  SpText,
  SpImage,
  SpPolygon,
  SpPolyBezier,
  SpElliArc,
  SpClose,
  SpPolylinePolygonPointRemoving,
  SpPolylinePolygonPointAdding,
  SpDragWhole,
  SpBrowse
};

// What the mouse is doing now.
enum class TMouseOperation {
  moNone,
  moCreating,
  moSelecting,
  moRotateSelecting,
  moResizing,
  moDragging,
  moInfoMoving,
  moRotating,
  moNodeRemoving,
  moNodeAdding,
  moWholeDragging,
  moBrowsing
};

// The unit of measurement texts.
enum class TUnits { pixel, mm, cm, dm, m, inch };
// The corner of the control where the user's coordinates start.
enum class TXYMode { Mode0, Mode1, Mode2, Mode3 };
// Page sizes (CustomerPage: PageWidth and PageHeight as set).
enum class TPageStyle { A0, A1, A2, A3, A4, A5, B3, B4, B5, CustomerPage };
// Page orientation.
enum class TPrinterOrientation { poPortrait, poLandscape };
// How the grid is drawn.
enum class TGridType { gPixel, gLine, gNone };
// How the background bitmap is laid out.
enum class TBkBitmapMode { Tiled, Stretch, Center, LeftTop };
// The axes along which the mouse drags shapes.
enum class TDragMode { dgHorz, dgVert, dgBoth };
// How a connector is drawn: horizontal and vertical runs, or free.
enum class TLinkLineDrawStyle { lldsHV, lldsFree };
// Arrowheads at the ends of a line.
enum class TArrowStyle { ANone, ALeft, ARight, ADouble };
// Vertical alignment of text in a box.
enum class TVAlignment { vaTop, vaMiddle, vaBottom };
// The figure an arc lies on.
enum class TArcMode { amCircle, amEllipse };
// How an arc is closed.
enum class TArcStyle { asArc, asChord, asSector };
// The ticks at the ends of a rule line.
enum class TTickStyle { tsLine, tsNone };

// 23 two-colour patterns and gsNone (ordinal 23).
enum class TGradientStyle {
  gsRadialC,
  gsRadialT,
  gsRadialB,
  gsRadialL,
  gsRadialR,
  gsRadialTL,
  gsRadialTR,
  gsRadialBL,
  gsRadialBR,
  gsLinearH,
  gsLinearV,
  gsReflectedH,
  gsReflectedV,
  gsDiagonalLF,
  gsDiagonalLB,
  gsDiagonalRF,
  gsDiagonalRB,
  gsArrowL,
  gsArrowR,
  gsArrowU,
  gsArrowD,
  gsDiamond,
  gsButterfly,
  gsNone
};

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// A layer: name, id and visibility.
struct LayerRec {
  // The layer's name, unique on its surface.
  String Name;
  // The layer's id.
  int Id = 0;
  // Whether the layer's shapes are painted.
  bool Visible = true;
};

// One key/value pair of user data.
struct TUserDataRecord {
  // The key.
  String Key;
  // The value.
  String Value;
  // Equal when key and value are.
  friend bool operator==(const TUserDataRecord&, const TUserDataRecord&) = default;
};
// An array of key/value pairs.
using TArrUserDataRecord = std::vector<TUserDataRecord>;

// Ordered key/value strings that a host attaches to the surface or to a shape.
class TUserData : public TObject {
 public:
  // The pairs, in the order they were added.
  TArrUserDataRecord Items;
  // False (and nothing changes) when the key exists already (case-sensitive).
  bool AddItem(const String& Key, const String& Value);
  // Makes the items an exact copy of Source's.
  void CopyFrom(const TUserData& Source);
  // The number of items.
  [[nodiscard]] int ItemCount() const { return int(Items.size()); }
};

// One journal record: the snapshot of a shape taken for an action.
struct TSavedShape {
  // The action the record belongs to.
  int ActionId = 0;
  String ShapeName;  // at most 255 characters
  // The copy of the shape as it was.
  std::unique_ptr<TMyShape> Snapshot;
  // The kind of action (ACT_ADD, ACT_CHANGE, ...).
  String ActionKind;
};

// Journal action kinds.
inline constexpr const char* ACT_ADD = "ACT_ADD";
// A shape changed.
inline constexpr const char* ACT_CHANGE = "ACT_CHANGE";
// A shape was deleted.
inline constexpr const char* ACT_DELETE = "ACT_DELETE";
// Shapes were grouped.
inline constexpr const char* ACT_GROUP = "ACT_GROUP";
// A group was ungrouped.
inline constexpr const char* ACT_UNGROUP = "ACT_UNGROUP";
// Shapes were brought to the front.
inline constexpr const char* ACT_BRINGTOFRONT = "ACT_BRINGTOFRONT";
// Shapes were brought one step forward.
inline constexpr const char* ACT_BRINGTOFRONTBYSTEP = "ACT_BRINGTOFRONTBYSTEP";
// Shapes were sent to the back.
inline constexpr const char* ACT_SENDTOBACK = "ACT_SENDTOBACK";
// Shapes were sent one step back.
inline constexpr const char* ACT_SENDTOBACKBYSTEP = "ACT_SENDTOBACKBYSTEP";

// ---------------------------------------------------------------------------------------------
// Event types (host method pointers; var parameters are references)
// ---------------------------------------------------------------------------------------------

// Handler of a layer being made or removed.
using TLayerOp = std::function<void(int LayerId, const String& LayerName, bool Visible)>;
using TShapeAdded = std::function<void(TMyShape*& AShape, int ShapeCount)>;
using TShapeDeleted = std::function<void(TMyShape* AShape)>;
using TShapeSelected = std::function<void(TMyShape* LastSelectedShape, TMyShape* SelectedShape)>;
using TChildhapeSelected = std::function<void(TMyShape* SelectedChildShape, bool& AcceptSelect)>;
// Handler of a mouse drag, resize or turn: may change ToPoint.
using TShapeMouseDraggingSizingRotating =
    std::function<void(TMyShape* AShape, TPoint FromPoint, TPoint& ToPoint)>;
// Handler of a drag of the whole drawing.
using TWholeDragOperation = std::function<void()>;
// Handler of a shape moved by code, with the offset.
using TShapeCodeDraggingSizing = std::function<void(TMyShape* AShape, Single dx, Single dy)>;
// Handler of a shape turned by code, with the angle.
using TShapeCodeRotating = std::function<void(TMyShape* AShape, Single AAngle)>;
// Handler of the mouse coming over or leaving a shape.
using TEnterLeaveShape = std::function<void(TMyShape* AShape)>;
// Handler of a node added to a polyline or polygon, with its index.
using TNodeAdded = std::function<void(TMyShape*& AShape, int NewPointIndex)>;
// Handler of a node removed from a polyline or polygon, with its index.
using TNodeDeleted = std::function<void(TMyShape*& AShape, int DeletedPointIndex)>;
// Handler of the tool going back to selecting.
using TActionToolToSelecting = std::function<void()>;

}  // namespace cad
