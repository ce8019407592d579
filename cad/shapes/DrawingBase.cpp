// Drawing operations every shape shares: canvas set-up (screen and printer), the geometric pen,
// fill-and-stroke of closed outlines, handle marks, anchor marks and the info texts.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "cad/Surface.h"
#include "shapes/ShapesPriv.h"

namespace cad {

TColor HotMarkColor = clLime;

// ---------------------------------------------------------------------------------------------
// Canvas presets
// ---------------------------------------------------------------------------------------------

void SetMarkCanvas(TCanvas& Canvas) {
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(clBlack);
  Canvas.Pen().SetStyle(TPenStyle::psSolid);
  Canvas.Pen().SetMode(TPenMode::pmCopy);
  Canvas.Brush().SetColor(HotMarkColor);
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void SetLockedMarkCanvas(TCanvas& Canvas) {
  SetMarkCanvas(Canvas);
  Canvas.Brush().SetColor(clGray);
}

void SetTraceCanvas(TCanvas& Canvas) {
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  Canvas.Pen().SetColor(clWhite);
  Canvas.Pen().SetStyle(TPenStyle::psDot);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetMode(TPenMode::pmXor);
}

bool IsMonochromePrinter() { return Printer().ColorCount() == 2; }

bool IsPrinterCanvas(const TCanvas& Canvas) { return &Canvas == &Printer().Canvas(); }

namespace {

// The grey a monochrome printer gets for a colour: all three components at their integer mean.
TColor GreyOf(TColor C) {
  const TColor Rgb = ColorToRGB(C);
  const int Mean = (GetRValue(Rgb) + GetGValue(Rgb) + GetBValue(Rgb)) / 3;
  return RGB(Mean, Mean, Mean);
}

}  // namespace

TBrush& FillBrushFor(const TCanvas& Canvas, TBrush& Own, TBrush& Scratch) {
  if (!IsPrinterCanvas(Canvas) || !IsMonochromePrinter()) return Own;
  Scratch.Assign(Own);
  // Colour before style: setting a colour turns a clear brush solid.
  Scratch.SetColor(GreyOf(Own.Color()));
  Scratch.SetStyle(Own.Style());
  return Scratch;
}

// ---------------------------------------------------------------------------------------------
// TMyShape - pen and brush on the canvas
// ---------------------------------------------------------------------------------------------

void TMyShape::PrepareCanvas(TCanvas& Canvas) {
  if (!IsPrinterCanvas(Canvas)) {
    Canvas.Pen().SetColor(FPen.Color());
    Canvas.Pen().SetStyle(FPen.Style());
    Canvas.Pen().SetWidth(FPen.Width());
    Canvas.Pen().SetMode(TPenMode::pmCopy);
    // Colour before style: setting a colour turns a clear brush solid.
    Canvas.Brush().SetColor(FBrush.Color());
    Canvas.Brush().SetStyle(FBrush.Style());
    return;
  }
  Canvas.Brush().SetStyle(FBrush.Style());
  if (IsMonochromePrinter()) {
    Canvas.Pen().SetColor(GreyOf(FPen.Color()));
    Canvas.Brush().SetColor(GreyOf(FBrush.Color()));
  } else {
    Canvas.Pen().SetColor(FPen.Color());
    Canvas.Brush().SetColor(FBrush.Color());
  }
  if (FBrush.Style() == TBrushStyle::bsClear) Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  Canvas.Pen().SetStyle(FPen.Style());
  Canvas.Pen().SetWidth(FPen.Width());
  Canvas.Pen().SetMode(TPenMode::pmCopy);
}

void TMyShape::PrepareArrowCanvas(TCanvas& Canvas) {
  Canvas.Font().Assign(FontLook());
  Canvas.Pen().SetColor(FPen.Color());
  Canvas.Pen().SetStyle(FPen.Style());
  Canvas.Pen().SetWidth(FPen.Width());
  Canvas.Pen().SetMode(TPenMode::pmCopy);
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(FPen.Color());
}

std::optional<TGeometricPen> TMyShape::SelectGeometricPen(TCanvas& Canvas, TPenStyle Style,
                                                          int Width, TColor Color, bool& Selected) {
  Selected = false;
  // Pen widths grow with the zoom only on paper; on screen they stay as given.
  if (IsPrinterCanvas(Canvas)) Width = std::max(1, Round(Zoom() * Width));
  // Outlines on a monochrome printer are grey like the canvas pen PrepareCanvas set.
  if (IsPrinterCanvas(Canvas) && IsMonochromePrinter()) Color = GreyOf(Color);
  TGeometricPen Pen;
  Pen.Style = Style;
  Pen.Width = Width;
  Pen.Color = Color;
  Pen.EndCap = TPenEndCap::Square;
  Pen.Join = TPenJoin::Mitre;
  auto Old = Canvas.SelectGeometricPen(Pen);
  Selected = true;
  return Old;
}

// ---------------------------------------------------------------------------------------------
// TMyShape - outlines and segments
// ---------------------------------------------------------------------------------------------

void TMyShape::FillAndStrokePolygon(TCanvas& Canvas, const TArrPoint& Pts, bool Fill, int Count) {
  Count = std::clamp(Count, 0, int(Pts.size()));
  TBrush Grey;
  TBrush& FillBrush = FillBrushFor(Canvas, FBrush, Grey);
  // A plain solid fill comes with the outline from one call: no region to build, the pixels
  // painted once. (A clip region the caller selected limits the fill below, not the outline.)
  const bool Together = Fill && Count == int(Pts.size()) && Count >= 3 &&
                        FGradientStyle == TGradientStyle::gsNone && !Canvas.IsVector() &&
                        !Canvas.HasClip() && Canvas.Pen().Mode() == TPenMode::pmCopy &&
                        Canvas.Brush() == FillBrush;
  if (Fill && Count > 0 && !Together) {
    const TRegion Rgn = TRegion::Polygon(Pts.data(), Count, TPolyFillMode::WINDING);
    if (FGradientStyle != TGradientStyle::gsNone) PaintGradientInRegion(Canvas, Rgn);
    // A clear brush fills nothing, so a gradient painted above stays visible. A monochrome
    // printer gets the grey of the brush, as the canvas brush PrepareCanvas set.
    Canvas.FillRgn(Rgn, FillBrush);
    Canvas.SelectClipRgn(nullptr);
  }
  if (Pts.empty()) return;
  bool Selected = false;
  const auto Old = SelectGeometricPen(Canvas, FPen.Style(), FPen.Width(), FPen.Color(), Selected);
  const TPolyFillMode Mode = Canvas.PolyFillMode();
  Canvas.SetPolyFillMode(TPolyFillMode::WINDING);
  Canvas.BeginPath();
  Canvas.Polygon(Pts);
  Canvas.EndPath();
  if (Together) {
    Canvas.StrokeAndFillPath();
  } else {
    Canvas.StrokePath();
  }
  Canvas.SetPolyFillMode(Mode);
  if (Selected) Canvas.RestoreGeometricPen(Old);
}

void TMyShape::DrawSegment(TCanvas& Canvas, TMyPoint A, TMyPoint B) {
  Canvas.MoveTo(Round(A.X), Round(A.Y));
  Canvas.LineTo(Round(B.X), Round(B.Y));
}

// ---------------------------------------------------------------------------------------------
// TMyShape - handle, info and anchor marks
// ---------------------------------------------------------------------------------------------

void TMyShape::DrawHotMark(TCanvas& Canvas, TMyPoint P) {
  if (Surface == nullptr || !Surface->HotShow()) return;
  const int HotSize = Surface->HotSize();
  const int S = ParentIndex != -1 ? HotSize / 2 : HotSize;
  if (FLocked) {
    SetLockedMarkCanvas(Canvas);
    Canvas.Rectangle(Round(P.X - S), Round(P.Y - S), Round(P.X + S), Round(P.Y + S));
    return;
  }
  SetMarkCanvas(Canvas);
  const TMouseOperation Op = Surface->Operation;
  if (Op == TMouseOperation::moRotating || Op == TMouseOperation::moRotateSelecting) {
    if (!Surface->RotateEnable()) return;
    if (ParentIndex == -1) {
      Canvas.Ellipse(Round(P.X - S), Round(P.Y - S), Round(P.X + S), Round(P.Y + S));
    } else {
      const int H = HotSize / 2;
      Canvas.Rectangle(Round(P.X - H), Round(P.Y - H), Round(P.X + H), Round(P.Y + H));
    }
    return;
  }
  Canvas.Rectangle(Round(P.X - S), Round(P.Y - S), Round(P.X + S), Round(P.Y + S));
}

void TMyShape::DrawInfoMark(TCanvas& Canvas, TMyPoint P) {
  if (!DrawsInfoText()) return;
  if (FInfo.empty() && !HasMultiInfo()) return;
  const int S = Surface != nullptr ? Surface->HotSize() : 0;
  Canvas.Polygon({{Round(P.X - S), Round(P.Y)},
                  {Round(P.X), Round(P.Y - S)},
                  {Round(P.X + S), Round(P.Y)},
                  {Round(P.X), Round(P.Y + S)}});
}

void TMyShape::DrawAnchorMarks(TCanvas& Canvas) {
  if (Surface == nullptr || !Surface->HotShow() || !Surface->ShowHotLink()) return;
  for (int i = 0; i < AnchorCount(); ++i) {
    const TMyPoint P = ZoomedAnchor(i);
    SetMarkCanvas(Canvas);
    Canvas.Pen().SetMode(TPenMode::pmCopy);
    Canvas.Pen().SetColor(clBlue);
    const int X1 = Round(P.X - 2.5), Y1 = Round(P.Y - 2.5);
    const int X2 = Round(P.X + 2.5), Y2 = Round(P.Y + 2.5);
    Canvas.MoveTo(X1, Y1);
    Canvas.LineTo(X2, Y2);
    Canvas.MoveTo(X2, Y1);
    Canvas.LineTo(X1, Y2);
  }
}

void TMyShape::DrawAnchorHighlight(TCanvas& Canvas, TMyPoint P) {
  if (FLocked) return;
  SetMarkCanvas(Canvas);
  Canvas.Pen().SetWidth(2);
  Canvas.Pen().SetColor(clRed);
  Canvas.Pen().SetMode(TPenMode::pmNotXor);
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  Canvas.Rectangle(Round(P.X - 5), Round(P.Y - 5), Round(P.X + 5), Round(P.Y + 5));
}

// ---------------------------------------------------------------------------------------------
// TMyShape - texts
// ---------------------------------------------------------------------------------------------

namespace {

// Makes the canvas font the shape font scaled by the zoom (unscaled on paper), turned by Angle.
void BuildTextFont(TCanvas& Canvas, const TFont& AFont, Double AAngle, Double AZoom,
                   bool ForDrawing, bool LogUse, int LogHeight, int LogWidth) {
  TFont& F = Canvas.Font();
  if (ForDrawing) F.SetColor(AFont.Color());
  const bool OnPaper = IsPrinterCanvas(Canvas);
  // On paper a point is a point at the printer's resolution.
  if (OnPaper && Printer().Printing()) F.SetPixelsPerInch(Printer().Resolution());
  F.SetSize(OnPaper ? AFont.Size() : Round(AFont.Size() * AZoom));
  TLogFont LF = F.LogFont();
  const TFontStyles St = AFont.Style();
  LF.Italic = St.Contains(TFontStyle::fsItalic);
  LF.Underline = St.Contains(TFontStyle::fsUnderline);
  LF.StrikeOut = St.Contains(TFontStyle::fsStrikeOut);
  LF.Weight = St.Contains(TFontStyle::fsBold) ? 700 : 400;
  LF.CharSet = AFont.Charset();
  // Tenths of a degree, negated: screen Y grows downwards.
  LF.Escapement = Round(-AAngle * 180.0 / std::numbers::pi * 10.0);
  LF.Orientation = LF.Escapement;
  if (ForDrawing) LF.Quality = TFontQuality::fqAntialiased;
  if (LogUse) {
    LF.Height = OnPaper ? LogHeight : Round(LogHeight * AZoom);
    LF.Width = OnPaper ? LogWidth : Round(AZoom * LogWidth);
  } else {
    // The canvas font is shared by every shape drawn on it: a width left by a shape that used
    // its own cell size would stretch this shape's text.
    LF.Width = 0;
  }
  LF.FaceName = AFont.Name();
  F.SetLogFont(LF);
}

}  // namespace

void TMyShape::DrawRotatedText(TCanvas& Canvas, int X, int Y, const String& Text,
                               const TFont& AFont, Double AAngle, Double AZoom) {
  BuildTextFont(Canvas, AFont, AAngle, AZoom, true, FLogUse, FLogHeight, FLogWidth);
  Canvas.SetBkMode(TBkMode::TRANSPARENT);
  Canvas.TextOut(X, Y, Text);
}

TPoint TMyShape::RotatedTextExtent(TCanvas& Canvas, const String& Text, Double AZoom, Double AAngle,
                                   const TFont& AFont) {
  BuildTextFont(Canvas, AFont, AAngle, AZoom, false, FLogUse, FLogHeight, FLogWidth);
  return Canvas.TextExtent(Text);
}

void TMyShape::DrawInfoText(TCanvas& Canvas) {
  if (!FCaptionShow) return;
  const Double Z = Zoom();
  if (!FInfo.empty()) {
    const TPoint E = RotatedTextExtent(Canvas, FInfo, Z, 0, FontLook());
    const int X = Round(Round(Z * InfoPos.X) - E.X / 2.0);
    const int Y = Round(Round(Z * InfoPos.Y) - E.Y / 2.0);
    DrawRotatedText(Canvas, X, Y, FInfo, FontLook(), 0, Z);
    return;
  }
  // Painting a shape without lines must not make it a list.
  if (!HasMultiInfo()) return;
  const TStrings& Lines = *FMultiInfo;
  const int N = Lines.Count();
  int W = 0, H = 0, LastH = 0;
  for (int i = 0; i < N; ++i) {
    const TPoint E = RotatedTextExtent(Canvas, Lines.Get(i), Z, 0, FontLook());
    W = std::max(W, E.X);
    H += E.Y;
    LastH = E.Y;
  }
  const int X0 = Round(Round(Z * InfoPos.X) - W / 2.0);
  int Y = Round(Round(Z * InfoPos.Y) - H / 2.0);
  for (int i = 0; i < N; ++i) {
    const String& Line = Lines.Get(i);
    const int LineW = RotatedTextExtent(Canvas, Line, Z, 0, FontLook()).X;
    int X = X0;
    if (FMultiInfoAlignment == TAlignment::taRightJustify)
      X = W + X0 - LineW;
    else if (FMultiInfoAlignment == TAlignment::taCenter)
      X = X0 + Round((W - LineW) / 2.0);
    DrawRotatedText(Canvas, X, Y, Line, FontLook(), 0, Z);
    Y += LastH;
  }
}

// ---------------------------------------------------------------------------------------------
// TMyShape - gradient painting
// ---------------------------------------------------------------------------------------------

namespace {

// The picture a gradient paints, computed pixel by pixel: the pattern stretched to W x H by
// nearest pixel (as the canvas stretches a picture) and turned by Angle about the middle into
// its U x V bounding box, white where the turned box leaves corners. These are the pixels of
// StretchRotateBitmap, without making the whole picture: a large shape only pays for the part
// that shows.
class TTurnedPattern {
 public:
  TTurnedPattern(const TBitmap& Src, int W, int H, Double Angle)
      : FSrc(Src), FW(W), FH(H), FSW(Src.Width()), FSH(Src.Height()), FAngle(Angle) {
    F8Bit = Src.PixelFormat() == TPixelFormat::pf8bit;
    if (F8Bit) FPalette = Src.Palette();
    FKey = Src.Transparent() ? (Src.TransparentColor() & 0xFFFFFF) : -1;
    if (Angle == 0) {
      U = W;
      V = H;
      return;
    }
    FCo = std::cos(Angle);
    FSi = std::sin(Angle);
    FCx = W / 2;
    FCy = H / 2;
    U = Round(std::fabs(FSi * H) + std::fabs(FCo * W));
    V = Round(std::fabs(FSi * W) + std::fabs(FCo * H));
    FOx = (static_cast<long long>(U) - W) / 2;
    FOy = (static_cast<long long>(V) - H) / 2;
  }

  int U = 0, V = 0;

  // Pixel (X, Y) of the turned picture, 0 <= X < U, 0 <= Y < V.
  [[nodiscard]] TRGBTriple At(long long X, long long Y) const {
    if (FAngle == 0) return Stretched(X, Y);
    // Pixel centres in half-pixel units, turned back into the stretched picture.
    const long long Dx = 2 * (X - FCx - FOx) + 1, Dy = 2 * (Y - FCy - FOy) + 1;
    const int Sx = Round(FCo * Double(Dx) - FSi * Double(Dy));
    const int Sy = Round(FSi * Double(Dx) + FCo * Double(Dy));
    return Stretched(FCx + (Sx - 1) / 2, FCy + (Sy - 1) / 2);
  }

 private:
  // Pixel (X, Y) of the pattern stretched to W x H on white.
  [[nodiscard]] TRGBTriple Stretched(long long X, long long Y) const {
    constexpr TRGBTriple White{255, 255, 255};
    if (X < 0 || X >= FW || Y < 0 || Y >= FH) return White;
    const long long SX = (2 * X + 1) * FSW / (2 * static_cast<long long>(FW));
    const long long SY = (2 * Y + 1) * FSH / (2 * static_cast<long long>(FH));
    const Byte* Row = FSrc.ScanLine(int(SY));
    TRGBTriple P;
    if (F8Bit) {
      const TColor C = FPalette[Row[SX]];
      P = {Byte(GetBValue(C)), Byte(GetGValue(C)), Byte(GetRValue(C))};
    } else {
      P = reinterpret_cast<const TRGBTriple*>(Row)[SX];
    }
    // The transparent colour of the pattern is left out of the stretch, so white shows there.
    if (FKey >= 0 && RGB(P.R, P.G, P.B) == FKey) return White;
    return P;
  }

  const TBitmap& FSrc;
  int FW, FH, FSW, FSH;
  Double FAngle;
  Double FCo = 1, FSi = 0;
  long long FCx = 0, FCy = 0, FOx = 0, FOy = 0;
  bool F8Bit = false;
  std::vector<TColor> FPalette;
  TColor FKey = -1;
};

}  // namespace

void TMyShape::PaintGradientInRegion(TCanvas& Canvas, const TRegion& Region) {
  if (!FillBitmap.Made() || FillBitmap->Empty() || Points.empty()) return;
  const Double Z = Zoom();
  const TMyRect Own = UnrotatedBounds();
  const int W = Round(Z * RoundedWidth(Own));
  const int H = Round(Z * RoundedHeight(Own));
  if (W <= 0 || H <= 0) return;
  Canvas.SelectClipRgn(&Region);
  const TMyPoint TopLeft = GradientOrigin(Own);
  const TTurnedPattern P(*FillBitmap, W, H, -FAngle);
  if (P.U <= 0 || P.V <= 0) return;
  // Only the window of the picture that can show: within the clip, that is the outline's region
  // inside the area being painted.
  const long long Left = Round(TopLeft.X * Z), Top = Round(TopLeft.Y * Z);
  const TRect Clip = Canvas.ClipRect();
  const long long X0 = std::max<long long>(Clip.Left, Left),
                  X1 = std::min<long long>(Clip.Right, Left + P.U);
  const long long Y0 = std::max<long long>(Clip.Top, Top),
                  Y1 = std::min<long long>(Clip.Bottom, Top + P.V);
  if (X0 >= X1 || Y0 >= Y1) return;
  TBitmap Part;
  Part.SetPixelFormat(TPixelFormat::pf24bit);
  Part.SetSize(int(X1 - X0), int(Y1 - Y0));
  for (long long Y = Y0; Y < Y1; ++Y) {
    auto* Row = reinterpret_cast<TRGBTriple*>(Part.ScanLine(int(Y - Y0)));
    for (long long X = X0; X < X1; ++X) Row[X - X0] = P.At(X - Left, Y - Top);
  }
  if (FillBitmap->Transparent()) {
    // The whole picture would be drawn leaving out the colour of its bottom-left pixel.
    const TRGBTriple K = P.At(0, P.V - 1);
    Part.SetTransparent(true);
    Part.SetTransparentColor(RGB(K.R, K.G, K.B));
  }
  Canvas.Draw(int(X0), int(Y0), Part);
}

}  // namespace cad
