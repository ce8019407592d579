// Zoom, page styles and sizes with the control following the page, corner systems, labels and
// the measurement texts of every unit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "cad/cad.h"

namespace cad {
namespace {

class Coordinates : public ::testing::Test {
 protected:
  void SetUp() override { Cad.SetBounds(0, 0, 300, 300); }
  TZiVAD Cad;
};

TEST_F(Coordinates, PageStyleAndOrientationSizeTheControl) {
  Cad.SetPageStyle(TPageStyle::A4);
  EXPECT_EQ(Cad.Width(), 794);
  EXPECT_EQ(Cad.Height(), 1123);
  Cad.SetPageOrientation(TPrinterOrientation::poLandscape);
  EXPECT_EQ(Cad.PageWidth(), 297u);
  EXPECT_EQ(Cad.PageHeight(), 210u);
  EXPECT_EQ(Cad.Width(), 1123);
  EXPECT_EQ(Cad.Height(), 794);
  EXPECT_EQ(Cad.PageStyle(), TPageStyle::A4);
  EXPECT_EQ(Cad.MatchPageStyle(297, 210), TPageStyle::A4);
  EXPECT_EQ(Cad.MatchPageStyle(210, 297), TPageStyle::CustomerPage);
  Cad.SetPageStyle(TPageStyle::B5);
  EXPECT_EQ(Cad.PageWidth(), 257u);
  EXPECT_EQ(Cad.PageHeight(), 182u);
  EXPECT_FALSE(Cad.Busy);
}

TEST_F(Coordinates, ZoomSizesTheControlToThePageAndRefusesNonPositiveFactors) {
  Cad.SetPageStyle(TPageStyle::A4);
  Cad.SetZoom(2);
  EXPECT_EQ(Cad.Width(), 1587);
  EXPECT_EQ(Cad.Height(), 2245);
  EXPECT_EQ(Cad.PageStyle(), TPageStyle::A4);
  for (const double Bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    Cad.SetZoom(Bad);
    EXPECT_EQ(Cad.Zoom(), 2) << Bad;
  }
  EXPECT_EQ(Cad.Width(), 1587);
  // A custom page follows the zoom too.
  Cad.SetPageWidth(100);
  EXPECT_EQ(Cad.PageStyle(), TPageStyle::CustomerPage);
  EXPECT_EQ(Cad.Width(), 1587);  // a custom width leaves the control alone
  Cad.SetZoom(1);
  EXPECT_EQ(Cad.Width(), 378);
  EXPECT_EQ(Cad.Height(), 1123);
}

TEST_F(Coordinates, ChangesThatWouldOutgrowAPictureAreRefusedAsAWhole) {
  Cad.SetPageStyle(TPageStyle::A4);
  Cad.AddShape(&Cad, TDrawTool::SpRectangle, "R", {{10, 10}, {50, 10}, {50, 40}, {10, 40}}, 0, "");
  struct Row {
    const char* Label;
    std::function<void()> Change;
  };
  const Row Rows[] = {
      {"zoom 64 on A4", [&] { Cad.SetZoom(64); }},
      // Zoom 5 still fits on A4 (3970 x 5615); A0 at that zoom does not.
      {"A0 at zoom 5",
       [&] {
         Cad.SetZoom(5);
         Cad.SetPageStyle(TPageStyle::A0);
       }},
      {"landscape A0 at zoom 5",
       [&] {
         Cad.SetZoom(5);
         Cad.SetPageStyle(TPageStyle::A0);
         Cad.SetPageOrientation(TPrinterOrientation::poLandscape);
       }},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    Cad.SetZoom(1);
    Cad.SetPageOrientation(TPrinterOrientation::poPortrait);
    Cad.SetPageStyle(TPageStyle::A4);
    EXPECT_NO_THROW(R.Change());
    EXPECT_FALSE(Cad.Busy);
    // Whatever was refused, the page, the zoom and the control agree with each other.
    EXPECT_EQ(Cad.Width(), Cad.PageSideToDevice(Cad.PageWidth()));
    EXPECT_EQ(Cad.Height(), Cad.PageSideToDevice(Cad.PageHeight()));
    EXPECT_EQ(Cad.MatchPageStyle(Cad.PageWidth(), Cad.PageHeight()), Cad.PageStyle());
    EXPECT_NE(Cad.PageStyle(), TPageStyle::A0);
  }
  // The plain refusal leaves everything as it was, and the surface still paints.
  Cad.SetZoom(1);
  Cad.SetPageOrientation(TPrinterOrientation::poPortrait);
  Cad.SetPageStyle(TPageStyle::A4);
  Cad.SetZoom(64);
  EXPECT_EQ(Cad.Zoom(), 1);
  EXPECT_EQ(Cad.Width(), 794);
  EXPECT_EQ(Cad.Height(), 1123);
  EXPECT_EQ(Cad.PageStyle(), TPageStyle::A4);
  Cad.Repaint();
  EXPECT_EQ(Cad.Canvas().Pixel(10, 20), Cad.Pen().Color());
}

TEST_F(Coordinates, ResizingTheControlChangesThePage) {
  Cad.SetBounds(0, 0, 297, 305);
  EXPECT_EQ(Cad.PageWidth(), 79u);
  EXPECT_EQ(Cad.PageHeight(), 81u);
  EXPECT_EQ(Cad.PageStyle(), TPageStyle::CustomerPage);
  EXPECT_EQ(Cad.Width(), 297);
  Cad.SetBounds(0, 0, 794, 1123);
  EXPECT_EQ(Cad.PageStyle(), TPageStyle::A4);
  EXPECT_EQ(Cad.PageWidth(), 210u);
  // Close to a standard page: the setter that completes it snaps its side to the exact size.
  // The height is set first, while the page is still 210 wide, so it is not snapped.
  Cad.SetBounds(0, 0, 560, 795);
  EXPECT_EQ(Cad.PageStyle(), TPageStyle::A5);
  EXPECT_EQ(Cad.Width(), 559);
  EXPECT_EQ(Cad.Height(), 795);
}

TEST_F(Coordinates, CornerSystemsMirrorThePoint) {
  Cad.SetBounds(0, 0, 400, 305);
  struct Row {
    TXYMode Mode;
    TPoint Out;
  };
  for (const Row& R : {Row{TXYMode::Mode0, {10, 300}}, Row{TXYMode::Mode1, {10, 5}},
                       Row{TXYMode::Mode2, {390, 5}}, Row{TXYMode::Mode3, {390, 300}}}) {
    Cad.SetXYMode(R.Mode);
    EXPECT_EQ(Cad.XYConvert({10, 300}), R.Out) << int(R.Mode);
    EXPECT_EQ(Cad.XYConvert(R.Out), (TPoint{10, 300})) << int(R.Mode);
  }
}

TEST_F(Coordinates, MeasurementTextsInEveryUnit) {
  struct Row {
    TUnits Unit;
    double Ratio;
    const char* Length;  // of 96 logical units
    const char* Area;    // of 96 x 96 logical units
  };
  const Row Rows[] = {
      {TUnits::pixel, 1, "       96 pixel(s)", "Area=  9216.00pixel(s)2"},
      {TUnits::mm, 1, "    25.40 mm", "Area=   645.16mm2"},
      {TUnits::cm, 1, "     2.54 cm", "Area=     6.45cm2"},
      {TUnits::dm, 1, "     0.25 dm", "Area=     0.06dm2"},
      {TUnits::m, 1, "     0.03 m", "Area=     0.00m2"},
      {TUnits::inch, 1, "     1.00 in", "Area=     1.00inch2"},
      {TUnits::mm, 10, "   254.00 mm", "Area= 64516.00mm2"},
      {TUnits::pixel, 0.5, "       48 pixel(s)", "Area=  2304.00pixel(s)2"},
  };
  for (const Row& R : Rows) {
    static const char* const UnitNames[] = {"pixel", "mm", "cm", "dm", "m", "inch"};
    SCOPED_TRACE(std::string(UnitNames[int(R.Unit)]) + " at ratio " + std::to_string(R.Ratio));
    Cad.SetTheUNIT(R.Unit);
    Cad.SetRatio(R.Ratio);
    EXPECT_EQ(Cad.LengthText(96), R.Length);
    EXPECT_EQ(Cad.AreaText(96.0L * 96.0L), R.Area);
  }
}

TEST_F(Coordinates, PageSidesAndPixelsFollowTheScreenResolution) {
  EXPECT_EQ(Cad.PageSideToDevice(210), 794);
  EXPECT_EQ(Cad.DeviceToPageSide(1123), 297u);
  EXPECT_EQ(Cad.DeviceToPageSide(-5), 0u);
  Screen().SetPixelsPerInch(120);
  EXPECT_EQ(Cad.PageSideToDevice(254), 1200);
  Cad.SetTheUNIT(TUnits::inch);
  EXPECT_EQ(Cad.LengthText(120), "     1.00 in");
  Screen().SetPixelsPerInch(96);
}

TEST_F(Coordinates, LabelsAreForgottenWhenTheyGoAway) {
  auto XY = std::make_unique<TLabel>();
  auto Value = std::make_unique<TLabel>();
  Cad.SetLabelXY(XY.get());
  Cad.SetLabelValue(Value.get());
  EXPECT_EQ(Cad.LabelXY(), XY.get());
  XY.reset();
  EXPECT_EQ(Cad.LabelXY(), nullptr);
  EXPECT_EQ(Cad.LabelValue(), Value.get());
  // A label that was replaced no longer reaches the surface.
  auto Other = std::make_unique<TLabel>();
  Cad.SetLabelValue(Other.get());
  Value.reset();
  EXPECT_EQ(Cad.LabelValue(), Other.get());
  Cad.SetLabelValue(nullptr);
}

}  // namespace
}  // namespace cad
