// TMyText: construction, copying and mirroring of the text box.
#include <utility>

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
  if (const auto* T = ShapeCast<TMyText>(&Source)) {
    FIsBorder = T->FIsBorder;
    FIsSolid = T->FIsSolid;
    FLines->Assign(*T->FLines);
    FHAlignment = T->FHAlignment;
    FVAlignment = T->FVAlignment;
    FWordWrap = T->FWordWrap;
  }
}

namespace {

constexpr Extended Pi = 3.1415926535897932385L;

void SwapPoints(TArrMyPoint& P, std::size_t A, std::size_t B) {
  if (A < P.size() && B < P.size()) std::swap(P[A], P[B]);
}

}  // namespace

void TMyText::FlipHorizontal() {
  TMyRectangle::FlipHorizontal();
  // Point 0 stays the corner the lines start from.
  SwapPoints(Points, 0, 1);
  SwapPoints(Points, 2, 3);
  if (FAngle != 0) FAngle = Single(FAngle + Pi);
}

void TMyText::FlipVertical() {
  TMyRectangle::FlipVertical();
  SwapPoints(Points, 0, 3);
  SwapPoints(Points, 1, 2);
  if (FAngle != 0) FAngle = Single(FAngle + 2 * Pi);
}

void TMyText::MakeInfo(String& Text) { Text = FInfo; }

}  // namespace cad
