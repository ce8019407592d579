// The kind table: the one list of shape kinds, with the drawing tool that makes each, its class
// name and its factory. Creation by tool and by class name, and the class names the shapes
// report, all come from here; a new kind is its own files and one row.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "cad/Shapes.h"

namespace cad::detail {

struct TShapeKindRow {
  const TShapeKindTag* Kind;
  // The tool that draws this kind; kinds made only by other operations (groups) have none.
  bool HasTool;
  TDrawTool Tool;
  std::unique_ptr<TMyShape> (*Make)(TZiVAD* ACAD);
  // Whether S is of the very class Make makes (not a host's class derived from it).
  bool (*MadeHere)(const TMyShape& S);
  // Whether AddShape makes this kind from that many points.
  bool (*AddShapePointsFit)(std::size_t N);
};

[[nodiscard]] std::span<const TShapeKindRow> ShapeKindTable();
// nullptr when no kind is drawn by Tool.
[[nodiscard]] const TShapeKindRow* KindForTool(TDrawTool Tool);
// nullptr for a name that is no kind's.
[[nodiscard]] const TShapeKindRow* KindForClassName(const char* ClassName);

}  // namespace cad::detail
