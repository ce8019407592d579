// TMyText: the text box: lines laid out in a rectangle, aligned, wrapped at the box width,
// turned with the box, drawn solid or as outlined glyphs.
#include <utility>

#include "cad/ShapeKinds.h"
#include "cad/Surface.h"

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

// ---------------------------------------------------------------------------------------------
// TMyText - layout and drawing
// ---------------------------------------------------------------------------------------------

namespace {

// The end of the character that starts at byte I: a UTF-8 sequence stays whole.
std::size_t NextCharEnd(const String& S, std::size_t I) {
  ++I;
  while (I < S.size() && (static_cast<unsigned char>(S[I]) & 0xC0) == 0x80) ++I;
  return I;
}

}  // namespace

std::vector<String> TMyText::WrappedLines(TCanvas& Canvas, int BoxWidth) {
  std::vector<String> Out;
  const Double Z = Zoom();
  const auto Width = [&](const String& S) {
    return RotatedTextExtent(Canvas, S, Z, FAngle, FontLook()).X;
  };
  for (int i = 0; i < FLines->Count(); ++i) {
    const String& S = FLines->Get(i);
    if (!FWordWrap || Width(S) <= BoxWidth) {
      Out.push_back(S);
      continue;
    }
    // The longest prefix that fits, measured as it grows; a character wider than the box goes on
    // a line of its own rather than leaving an empty line before it.
    String R = S;
    while (!R.empty()) {
      std::size_t Fit = NextCharEnd(R, 0);
      while (Fit < R.size()) {
        const std::size_t E = NextCharEnd(R, Fit);
        if (Width(R.substr(0, E)) > BoxWidth) break;
        Fit = E;
      }
      Out.push_back(R.substr(0, Fit));
      R.erase(0, Fit);
    }
  }
  return Out;
}

std::vector<TMyText::TPlacedLine> TMyText::LaidOutLines(TCanvas& Canvas) {
  std::vector<TPlacedLine> Out;
  if (Points.empty()) return Out;
  const Double Z = Zoom();
  const Single Th = FAngle;
  const TMyRect Own = UnrotatedBounds();
  const int BW = Round(RoundedWidth(Own) * Z), BH = Round(RoundedHeight(Own) * Z);
  // The box's origin corner in the unturned frame, about the centre of the outermost group.
  TMyPoint C = GetZoomedCentre();
  if (IsGrouped() && Surface != nullptr) {
    if (TMyShape* Top = Surface->TopLevelShape(this)) C = Top->GetZoomedCentre();
  }
  const TMyPoint O = RotatePoint(ZoomedPoint(0), C, -Th);
  // Halves stay fractions until the turned point is rounded.
  const auto Place = [&](Double X, Double Y, const String& S) {
    Out.push_back({S, RoundPoint(RotatePoint({Single(X), Single(Y)}, C, Th))});
  };
  std::vector<String> L = WrappedLines(Canvas, BW);
  const int N = int(L.size());
  for (int i = 0; i < N; ++i) {
    const TPoint E = RotatedTextExtent(Canvas, L[std::size_t(i)], Z, Th, FontLook());
    // Each line is placed by its own height times its index.
    Double X = O.X, Y = O.Y;
    if (FHAlignment == TAlignment::taRightJustify) X = Double(O.X) + BW - E.X;
    if (FHAlignment == TAlignment::taCenter) X = Double(O.X) + (BW - E.X) / 2.0;
    if (FVAlignment == TVAlignment::vaTop) Y = Double(O.Y) + Double(i) * E.Y;
    if (FVAlignment == TVAlignment::vaMiddle)
      Y = Double(O.Y) + (BH - Double(N) * E.Y) / 2.0 + Double(i) * E.Y;
    if (FVAlignment == TVAlignment::vaBottom) Y = Double(O.Y) + BH - Double(N - i) * E.Y;
    Place(X, Y, L[std::size_t(i)]);
  }
  if (FLines->Count() == 0) {
    const TPoint E = RotatedTextExtent(Canvas, FInfo, Z, Th, FontLook());
    Place(Double(O.X) + (BW - E.X) / 2.0, Double(O.Y) + (BH - E.Y) / 2.0, FInfo);
  }
  return Out;
}

void TMyText::Draw(TCanvas& Canvas) {
  PrepareCanvas(Canvas);
  if (FIsBorder) TMyRectangle::Draw(Canvas);
  if (Points.empty()) return;
  const std::vector<TPlacedLine> Lines = LaidOutLines(Canvas);
  if (!FIsSolid) Canvas.BeginPath();
  for (const TPlacedLine& L : Lines)
    DrawRotatedText(Canvas, L.At.X, L.At.Y, L.Text, FontLook(), FAngle, Zoom());
  if (!FIsSolid) {
    // The glyph outlines, stroked with the shape's pen.
    Canvas.EndPath();
    Canvas.StrokePath();
  }
}

}  // namespace cad
