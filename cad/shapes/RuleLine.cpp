// TMyRuleLine: construction and copying of the measuring line.
#include "cad/ShapeKinds.h"

namespace cad {

TMyRuleLine::TMyRuleLine(TZiVAD* ACAD) : TMyLine(ACAD) {
  Font().SetSize(8);
  FArrowAngle = 10;
  FArrowLength = 20;
  FArrowStyle = TArrowStyle::ADouble;
  FUserInfo.clear();
  FShowUserInfo = false;
  FTickStyle = TTickStyle::tsLine;
}

void TMyRuleLine::AssignShape(const TMyShape& Source) {
  TMyLine::AssignShape(Source);
  // A journal snapshot is a copy: a restored rule line must keep what it shows and its ticks.
  if (const auto* R = ShapeCast<TMyRuleLine>(&Source); R && R != this) {
    FUserInfo = R->FUserInfo;
    FShowUserInfo = R->FShowUserInfo;
    FTickStyle = R->FTickStyle;
  }
}

}  // namespace cad
