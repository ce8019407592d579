// TMyText: construction and copying of the text box.
#include "cad/ShapeKinds.h"

namespace cad {

TMyText::TMyText(TZiVAD* ACAD) : TMyRectangle(ACAD), FLines(std::make_unique<TStringList>()) {
  FIsBorder = false;
  FIsSolid = true;
  FHAlignment = TAlignment::taCenter;
  FVAlignment = TVAlignment::vaMiddle;
  FWordWrap = false;
}

void TMyText::AssignShape(const TMyShape& Source) {
  if (&Source == this) return;
  TMyRectangle::AssignShape(Source);
  if (const auto* T = dynamic_cast<const TMyText*>(&Source)) {
    FIsBorder = T->FIsBorder;
    FIsSolid = T->FIsSolid;
    FLines->Assign(*T->FLines);
    FHAlignment = T->FHAlignment;
    FVAlignment = T->FVAlignment;
    FWordWrap = T->FWordWrap;
  }
}

}  // namespace cad
