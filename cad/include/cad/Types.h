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
using Double = double;
using Extended = long double;

class TMyShape;
class TZiVAD;

// ---------------------------------------------------------------------------------------------
// Geometry values
// ---------------------------------------------------------------------------------------------

struct TMyPoint {
  Single X = 0;
  Single Y = 0;
  friend constexpr bool operator==(const TMyPoint&, const TMyPoint&) = default;
};
using TArrMyPoint = std::vector<TMyPoint>;
using TArrPoint = std::vector<TPoint>;

struct TMyRect {
  Single Left = 0;
  Single Top = 0;
  Single Right = 0;
  Single Bottom = 0;
  friend constexpr bool operator==(const TMyRect&, const TMyRect&) = default;
};

// Dir: 0 left, 1 down, 2 right, 3 up; Point: where the step ends.
struct TDirAndPoint {
  Byte Dir = 0;
  TMyPoint Point;
  friend constexpr bool operator==(const TDirAndPoint&, const TDirAndPoint&) = default;
};
using TArrDirAndPoints = std::vector<TDirAndPoint>;

using TMyShapeNo = std::vector<std::uint32_t>;
using TArrMyShape = std::vector<TMyShape*>;

// ---------------------------------------------------------------------------------------------
// Enumerations (ordinals are stored in streams: keep the order)
// ---------------------------------------------------------------------------------------------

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

enum class TUnits { pixel, mm, cm, dm, m, inch };
enum class TXYMode { Mode0, Mode1, Mode2, Mode3 };
enum class TPageStyle { A0, A1, A2, A3, A4, A5, B3, B4, B5, CustomerPage };
enum class TPrinterOrientation { poPortrait, poLandscape };
enum class TGridType { gPixel, gLine, gNone };
enum class TBkBitmapMode { Tiled, Stretch, Center, LeftTop };
enum class TDragMode { dgHorz, dgVert, dgBoth };
enum class TLinkLineDrawStyle { lldsHV, lldsFree };
enum class TArrowStyle { ANone, ALeft, ARight, ADouble };
enum class TVAlignment { vaTop, vaMiddle, vaBottom };
enum class TArcMode { amCircle, amEllipse };
enum class TArcStyle { asArc, asChord, asSector };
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

struct LayerRec {
  String Name;
  int Id = 0;
  bool Visible = true;
};

struct TUserDataRecord {
  String Key;
  String Value;
  friend bool operator==(const TUserDataRecord&, const TUserDataRecord&) = default;
};
using TArrUserDataRecord = std::vector<TUserDataRecord>;

// Ordered key/value strings that a host attaches to the surface or to a shape.
class TUserData : public TObject {
 public:
  TArrUserDataRecord Items;
  // False (and nothing changes) when the key exists already (case-sensitive).
  bool AddItem(const String& Key, const String& Value);
  void CopyFrom(const TUserData& Source);
  [[nodiscard]] int ItemCount() const { return int(Items.size()); }
};

// One journal record: the snapshot of a shape taken for an action.
struct TSavedShape {
  int ActionId = 0;
  String ShapeName;  // at most 255 characters
  std::unique_ptr<TMyShape> Snapshot;
  String ActionKind;
};

// Journal action kinds.
inline constexpr const char* ACT_ADD = "ACT_ADD";
inline constexpr const char* ACT_CHANGE = "ACT_CHANGE";
inline constexpr const char* ACT_DELETE = "ACT_DELETE";
inline constexpr const char* ACT_GROUP = "ACT_GROUP";
inline constexpr const char* ACT_UNGROUP = "ACT_UNGROUP";
inline constexpr const char* ACT_BRINGTOFRONT = "ACT_BRINGTOFRONT";
inline constexpr const char* ACT_BRINGTOFRONTBYSTEP = "ACT_BRINGTOFRONTBYSTEP";
inline constexpr const char* ACT_SENDTOBACK = "ACT_SENDTOBACK";
inline constexpr const char* ACT_SENDTOBACKBYSTEP = "ACT_SENDTOBACKBYSTEP";

// ---------------------------------------------------------------------------------------------
// Event types (host method pointers; var parameters are references)
// ---------------------------------------------------------------------------------------------

using TLayerOp = std::function<void(int LayerId, const String& LayerName, bool Visible)>;
using TShapeAdded = std::function<void(TMyShape*& AShape, int ShapeCount)>;
using TShapeDeleted = std::function<void(TMyShape* AShape)>;
using TShapeSelected = std::function<void(TMyShape* LastSelectedShape, TMyShape* SelectedShape)>;
using TChildhapeSelected = std::function<void(TMyShape* SelectedChildShape, bool& AcceptSelect)>;
using TShapeMouseDraggingSizingRotating =
    std::function<void(TMyShape* AShape, TPoint FromPoint, TPoint& ToPoint)>;
using TWholeDragOperation = std::function<void()>;
using TShapeCodeDraggingSizing = std::function<void(TMyShape* AShape, Single dx, Single dy)>;
using TShapeCodeRotating = std::function<void(TMyShape* AShape, Single AAngle)>;
using TEnterLeaveShape = std::function<void(TMyShape* AShape)>;
using TNodeAdded = std::function<void(TMyShape*& AShape, int NewPointIndex)>;
using TNodeDeleted = std::function<void(TMyShape*& AShape, int DeletedPointIndex)>;
using TActionToolToSelecting = std::function<void()>;

}  // namespace cad
