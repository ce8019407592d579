// TZiVAD - output beyond the screen: the page printed (on the platform's printer, or into a PDF
// file through it) with its head, foot, border and background, and the page or the selection
// exported as an SVG or PNG picture.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "cad/Surface.h"
#include "platform/Documents.h"
#include "surface/SurfacePriv.h"

namespace cad {

namespace {

// Sends the drawing to targets other than the control: a printer page, a PDF, an SVG or a PNG. An
// output method prepares its target and sets a TOutputScope, so that the surface's zoom becomes
// target pixels per screen pixel. It then runs the shared pieces in order: background, shapes and,
// on paper, border, head and foot. PrintToPdf opens the job that PrintPage draws into. A progress
// callback that answers false stops the shapes, and that false travels up so that the unfinished
// output is dropped.
constexpr double MMPerInch = 25.4;
// Resolution of the PDF files the surface writes.
constexpr int PdfResolution = 300;
// Shapes drawn between two progress reports.
constexpr int ProgressStep = 256;

// Shape coordinates at zoom 1 are pixels of this density, so a resolution divided by it is the
// output's zoom: 300 on a 96 PPI screen gives 3.125.
int ScreenPPI() { return Screen().PixelsPerInch(); }

// While an output is drawn the surface works at the output's scale, shows no marks, and neither
// paints nor resizes itself; everything is put back however the output ends.
class TOutputScope {
 public:
  // The old values are copied in the initialiser list, before the body overwrites the surface's
  // fields through the references.
  TOutputScope(Double& Zoom, bool& HotShow, bool& Busy, Double OutputZoom)
      : FZoom(Zoom),
        FHotShow(HotShow),
        FBusy(Busy),
        FOldZoom(Zoom),
        FOldHot(HotShow),
        FOldBusy(Busy) {
    FZoom = OutputZoom;
    FHotShow = false;
    // Paint returns at once while this is set, so a repaint during a progress callback cannot draw
    // at the output's zoom.
    FBusy = true;
  }
  ~TOutputScope() {
    FZoom = FOldZoom;
    FHotShow = FOldHot;
    // Puts back the earlier value, not false, so a surface that was already busy stays busy.
    FBusy = FOldBusy;
  }
  TOutputScope(const TOutputScope&) = delete;
  TOutputScope& operator=(const TOutputScope&) = delete;

 private:
  Double& FZoom;
  bool& FHotShow;
  bool& FBusy;
  Double FOldZoom;
  bool FOldHot, FOldBusy;
};

// Makes Corner the point that lands on the target's pixel 0,0. The origin is replaced, not added
// to, and the old one returns at the end of the scope.
struct TOriginScope {
  TCanvas& C;
  TPoint Old;
  TOriginScope(TCanvas& Canvas, TPoint Corner) : C(Canvas), Old(Canvas.Origin()) {
    C.SetOrigin(Corner);
  }
  ~TOriginScope() { C.SetOrigin(Old); }
  TOriginScope(const TOriginScope&) = delete;
  TOriginScope& operator=(const TOriginScope&) = delete;
};

// Millimetres to whole device units: 210 mm at 300 per inch is 2480.3, rounded to 2480.
int PageUnits(double MM, double UnitsPerInch) { return Round(MM / MMPerInch * UnitsPerInch); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pieces of every output
// ---------------------------------------------------------------------------------------------

void TZiVAD::DrawPageBackground(TCanvas& C, Double Scale, TPoint Corner) {
  const int PPI = ScreenPPI();
  // The page in screen pixels at zoom 1; Scale is applied only when corners are rounded below.
  const int W = PageUnits(FPageWidth, PPI), H = PageUnits(FPageHeight, PPI);
  TOriginScope O(C, Corner);
  C.Brush().SetColor(FColorOfBackGround);
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  C.FillRect(Rect(0, 0, Round(W * Scale), Round(H * Scale)));
  const TBitmap& Bk = *FBkBitmap;
  const int w = Bk.Width(), h = Bk.Height();
  if (w <= 0 || h < 1) return;
  // The picture lies on the page as on the screen at zoom 1, scaled with the page.
  auto Put = [&](int X, int Y, int PW, int PH) {
    // Both corners are rounded from unscaled positions, so neighbouring tiles share an edge and no
    // error adds up. With 33-pixel tiles at scale 3.125, tile 0 ends at 103 and tile 1 starts
    // there.
    C.StretchDraw(
        Rect(Round(X * Scale), Round(Y * Scale), Round((X + PW) * Scale), Round((Y + PH) * Scale)),
        Bk);
  };
  switch (FBkBitmapMode) {
    case TBkBitmapMode::LeftTop:
      Put(0, 0, w, h);
      break;
    case TBkBitmapMode::Center:
      Put((W - w) / 2, (H - h) / 2, w, h);
      break;
    case TBkBitmapMode::Stretch:
      Put(0, 0, W, H);
      break;
    case TBkBitmapMode::Tiled:
      // The inclusive bound adds the tile cut off by the page's edge: a width of 794 with
      // 100-pixel tiles gives i from 0 to 7, the last starting at 700.
      for (int i = 0; i <= W / w; ++i) {
        for (int j = 0; j <= H / h; ++j) Put(i * w, j * h, w, h);
      }
      break;
  }
}

// Draws whole top-level trees in store order; a null List means the entire drawing. False means
// that Progress refused, and the canvas may then hold only part of the shapes.
bool TZiVAD::DrawShapesForOutput(TCanvas& C, TPoint Corner, const TArrMyShape* List,
                                 const TOutputProgress& Progress) {
  std::vector<std::size_t> Order;
  if (List != nullptr) {
    for (TMyShape* S : *List) {
      if (S == nullptr) continue;
      // A listed member stands for the whole top-level shape it belongs to.
      const TMyShape* Top = TopLevelShape(S);
      if (Top != nullptr && Top->ShapeIndex >= 0) Order.push_back(std::size_t(Top->ShapeIndex));
    }
    // Sorting restores the stacking order whatever the order of selection, and must come before
    // unique, which drops only adjacent repeats: 7, 2, 7 becomes 2, 7, so a group with two
    // selected members is drawn once.
    std::sort(Order.begin(), Order.end());
    Order.erase(std::unique(Order.begin(), Order.end()), Order.end());
  } else {
    for (std::size_t i = 0; i < Shapes.size(); ++i) {
      const TMyShape* S = Shapes[i].get();
      // Members are left out here because the walk reaches them from their top-level shape.
      if (S != nullptr && S->ParentIndex == -1) Order.push_back(i);
    }
  }
  // Hidden layers stay hidden on paper too.
  Order.erase(std::remove_if(Order.begin(), Order.end(),
                             [&](std::size_t i) {
                               return i >= Shapes.size() || Shapes[i] == nullptr ||
                                      !IsLayerVisible(Shapes[i]->LayerId);
                             }),
              Order.end());
  const int Total = int(Order.size());
  if (Progress && !Progress(0, Total)) return false;
  TOriginScope O(C, Corner);
  detail::TShapeTreeWalk Walk(*this);
  for (int k = 0; k < Total; ++k) {
    Walk.Walk(
        Order[std::size_t(k)], [](TMyShape& S) { return S.Visible(); },
        [&](TMyShape& S) { S.Draw(C); });
    // Counts top-level shapes, not members: 600 of them report 0, 256, 512 and finally 600.
    if (Progress && (k + 1) % ProgressStep == 0 && !Progress(k + 1, Total)) return false;
  }
  return !Progress || Progress(Total, Total);
}

// Works in the target's own pixels from the paper's corner, and runs after the shapes so that
// border and texts lie on top.
void TZiVAD::DrawPageHeadFootBorder(TCanvas& C, int Resolution) {
  const int PW = C.Width(), PH = C.Height();
  auto U = [Resolution](double MM) { return PageUnits(MM, Resolution); };
  TOriginScope O(C, {0, 0});
  C.SelectClipRgn(nullptr);
  if (FPrintABorder) {
    C.Pen().SetColor(clBlack);
    C.Pen().SetStyle(TPenStyle::psSolid);
    C.Pen().SetMode(TPenMode::pmCopy);
    // As wide as a pixel of the screen.
    C.Pen().SetWidth(std::max(1, Round(Resolution / double(ScreenPPI()))));
    // A clear brush keeps the rectangle from covering the shapes already drawn.
    C.Brush().SetStyle(TBrushStyle::bsClear);
    C.Rectangle(U(FPrintABordertoLeft), U(FPrintABordertoTop), PW - U(FPrintABordertoRight),
                PH - U(FPrintABordertoBottom));
  }
  auto Line = [&](const String& Text, const TFont& Font, TAlignment Align, bool Head) {
    if (Text.empty()) return;
    TFont& F = C.Font();
    F.Assign(Font);
    // Points of the page font are points on paper.
    F.SetPixelsPerInch(Resolution);
    // Set after the resolution, so that the points are taken at the paper's density: 12 points at
    // 300 per inch are 50 units.
    F.SetSize(Font.Size());
    C.SetBkMode(TBkMode::TRANSPARENT);
    const TPoint E = C.TextExtent(Text);
    // Centred unless one of the next two lines applies; those use the border's side margins even
    // when no border is printed.
    int X = (PW - E.X) / 2;
    if (Align == TAlignment::taLeftJustify) X = U(FPrintABordertoLeft);
    if (Align == TAlignment::taRightJustify) X = PW - U(FPrintABordertoRight) - E.X;
    // The foot's distance runs from the paper's lower edge to the bottom of the text, hence the
    // text height is taken off.
    const int Y = Head ? U(FPageHeadToTop) : PH - U(FPageFootToBottom) - E.Y;
    C.TextOut(X, Y, Text);
  };
  Line(FPageHead, *FPageHeadFont, FPageHeadAlignment, true);
  Line(FPageFoot, *FPageFootFont, FPageFootAlignment, false);
}

// Encloses what the shapes and their members may paint, in pixels at AZoom. The zoom is a
// parameter because ExportPng calls this before its scope changes the surface's own.
TRect TZiVAD::ShapesPaintBox(const TArrMyShape& AShapes, Double AZoom) {
  // Starts inside out, so the first Add sets all four sides.
  double L = std::numeric_limits<double>::infinity(), T = L, R = -L, B = -L;
  double Margin = 0;
  auto Add = [&](double X, double Y, double M) {
    L = std::min(L, X - M);
    T = std::min(T, Y - M);
    R = std::max(R, X + M);
    B = std::max(B, Y + M);
  };
  detail::TShapeTreeWalk Walk(*this);
  for (TMyShape* S : AShapes) {
    if (S == nullptr || S->ShapeIndex < 0) continue;
    Walk.Walk(
        std::size_t(S->ShapeIndex),
        [&](TMyShape& M) {
          for (const TMyPoint& P : M.Points) Add(P.X * AZoom, P.Y * AZoom, 0);
          // The pen's joins (a mitre's tip lies up to five pen widths from its corner), and never
          // less than three widths.
          const TPaintReach Own = M.PaintReach(AZoom);
          // One margin, the largest found, serves all sides: a pen of width 2 with JoinWidths 5
          // and Pixels 4 needs 5 * 2 + 4 = 14.
          Margin = std::max(Margin, std::max(3.0, Own.JoinWidths) * M.Pen().Width() + Own.Pixels);
          if (M.CaptionShow() && (!M.Info().empty() || M.HasMultiInfo())) {
            std::size_t Chars = M.Info().size();
            int Lines = 1;
            if (Chars == 0) {
              Lines = M.MultiInfo().Count();
              for (int i = 0; i < Lines; ++i) Chars = std::max(Chars, M.MultiInfo().Get(i).size());
            }
            const double Em = std::max(1.0, std::abs(double(M.FontLook().Height())) * AZoom);
            // Text is estimated generously, not measured, as half extents around InfoPos: 10
            // characters of height 12 at zoom 2 give Em 24, HW 192 and HH 19.2.
            const double HW = double(Chars) * Em * 0.8, HH = double(Lines) * Em * 0.8;
            Add(M.InfoPos.X * AZoom - HW, M.InfoPos.Y * AZoom - HH, 0);
            Add(M.InfoPos.X * AZoom + HW, M.InfoPos.Y * AZoom + HH, 0);
          }
          // Members of invisible shapes are counted too, so the box can be larger than what gets
          // drawn.
          return true;
        },
        [](TMyShape&) {});
  }
  // With nothing added, L is still above R and the caller gets an empty box.
  if (!(L <= R && T <= B)) return {};
  Margin += 2;
  // Keeps the conversion to int defined, and even the widest box, about 2e9, still fits an int.
  auto Clamp = [](double V) { return int(std::clamp(V, -1e9, 1e9)); };
  return {Clamp(std::floor(L - Margin)), Clamp(std::floor(T - Margin)),
          Clamp(std::ceil(R + Margin)) + 1, Clamp(std::ceil(B + Margin)) + 1};
}

// ---------------------------------------------------------------------------------------------
// Print and PDF
// ---------------------------------------------------------------------------------------------

bool TZiVAD::PrintPage(const TOutputProgress& Progress) {
  TPrinter& P = Printer();
  // The job belongs to the caller: this neither begins nor ends it, and after a false return it is
  // still open.
  if (!P.Printing()) throw EInvalidOperation("The printer is not printing");
  TCanvas& C = P.Canvas();
  const int Res = P.Resolution();
  TOutputScope Scope(FZoom, FHotShow, Busy, Res / double(ScreenPPI()));
  C.SelectClipRgn(nullptr);
  // FZoom holds the output's zoom only because the scope above is already in place.
  if (FPrintBackground) DrawPageBackground(C, FZoom, {0, 0});
  if (!DrawShapesForOutput(C, {0, 0}, nullptr, Progress)) return false;
  DrawPageHeadFootBorder(C, Res);
  return true;
}

bool TZiVAD::PrintToPdf(const String& FileName, bool Monochrome, const TOutputProgress& Progress) {
  TPrinter& P = Printer();
  // Checked before the scope below exists, whose destructor would otherwise abort somebody else's
  // job.
  if (P.Printing()) throw EInvalidOperation("The printer is already printing");
  struct TPrinterScope {
    TPrinter& P;
    // These initialisers read the member P, so it must stay first, and Restore must be made before
    // the settings change.
    double W = P.PaperWidthMM(), H = P.PaperHeightMM();
    int Res = P.Resolution(), Colors = P.ColorCount();
    ~TPrinterScope() {
      // Reached with an open job when the progress callback refuses or drawing throws.
      if (P.Printing()) P.Abort();
      P.SetColorCount(Colors);
      P.SetPaper(W, H);
      P.SetResolution(Res);
    }
  } Restore{P};
  P.SetPaper(FPageWidth, FPageHeight);
  // PrintPage reads this back from the printer to work out its zoom.
  P.SetResolution(PdfResolution);
  P.SetTitle(FPageHead.empty() ? Name() : FPageHead);
  if (Monochrome) P.SetColorCount(2);
  P.BeginDoc(FileName);
  if (!PrintPage(Progress)) return false;  // the scope aborts the job: nothing is written
  P.EndDoc();
  return true;
}

// ---------------------------------------------------------------------------------------------
// SVG and PNG
// ---------------------------------------------------------------------------------------------

bool TZiVAD::ExportSvg(const String& FileName, bool WithBackground,
                       const TOutputProgress& Progress) {
  const int PPI = ScreenPPI();
  TVectorDocument Doc(TDocumentKind::dkSvg, FileName, FPageWidth, FPageHeight, PPI,
                      FPageHead.empty() ? Name() : FPageHead);
  // The document was given the screen's density, so its units are screen pixels and the zoom is 1.
  TOutputScope Scope(FZoom, FHotShow, Busy, 1.0);
  TCanvas& C = Doc.Canvas();
  if (WithBackground) DrawPageBackground(C, 1.0, {0, 0});
  if (!DrawShapesForOutput(C, {0, 0}, nullptr, Progress)) {
    Doc.Abandon();
    return false;
  }
  Doc.Finish();
  return true;
}

bool TZiVAD::ExportPng(const String& FileName, const TPngExport& Options,
                       const TOutputProgress& Progress) {
  if (Options.DotsPerInch < 1 || Options.DotsPerInch > 2400)
    throw EInvalidOperation("Invalid resolution: " + std::to_string(Options.DotsPerInch) +
                            " dots per inch");
  const Double Z = Options.DotsPerInch / double(ScreenPPI());
  TRect Box;
  if (Options.SelectionOnly) {
    if (Selection.empty()) return false;
    // The box is already in output pixels, so its corner can serve directly as the canvas origin.
    Box = ShapesPaintBox(Selection, Z);
    if (IsRectEmpty(Box)) return false;
  } else {
    Box = Rect(0, 0, PageUnits(FPageWidth, Options.DotsPerInch),
               PageUnits(FPageHeight, Options.DotsPerInch));
  }
  const TArrMyShape* List = Options.SelectionOnly ? &Selection : nullptr;
  TOutputScope Scope(FZoom, FHotShow, Busy, Z);
  // Renders the complete picture over one base colour; the shapes' progress result is passed on.
  auto RenderOn = [&](TBitmap& B, TColor Base) {
    B.SetPixelFormat(TPixelFormat::pf24bit);
    B.SetSize(Box.Width(), Box.Height());
    TCanvas& C = B.Canvas();
    C.SelectClipRgn(nullptr);
    C.SetOrigin({0, 0});
    C.Brush().SetColor(Base);
    C.Brush().SetStyle(TBrushStyle::bsSolid);
    C.FillRect(Rect(0, 0, B.Width(), B.Height()));
    if (Options.Background) DrawPageBackground(C, Z, Box.TopLeft());
    if (Options.Grid) DrawGrid(B, Box);
    return DrawShapesForOutput(C, Box.TopLeft(), List, Progress);
  };
  TBitmap OnWhite;
  if (!RenderOn(OnWhite, clWhite)) return false;
  // A page background covers the base colour, so one rendering is enough.
  if (Options.Background) {
    SavePng(FileName, OnWhite, nullptr, Options.DotsPerInch);
    return true;
  }
  TBitmap OnBlack;
  // Where both renderings agree the picture is opaque; where they show plain white and plain black
  // nothing was drawn. Progress counts from 0 again for this second pass.
  if (!RenderOn(OnBlack, clBlack)) return false;
  SavePng(FileName, OnWhite, &OnBlack, Options.DotsPerInch);
  return true;
}

}  // namespace cad
