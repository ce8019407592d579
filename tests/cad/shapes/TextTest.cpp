// The text box: where each line goes for every alignment (at zoom, turned, mirrored), word
// wrapping, the Info fallback, solid and outlined glyphs, the border, and partial repaints.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numbers>
#include <string>

#include "cad/CadTestSupport.h"
#include "cad/cad.h"

namespace cad {
namespace {

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    Cad.SetBounds(0, 0, 400, 300);
    Cad.GridOperation().SetGridShow(false);
    Cad.SetHotShow(false);
  }
  // A text box (100, 100)-(300, 200) made by the text tool, turned by Angle.
  TMyText* Add(const String& Info = "", Extended Angle = 0) {
    const int Id =
        Cad.AddShape(&Cad, TDrawTool::SpText, "", test::Box(100, 100, 300, 200), Angle, Info);
    Cad.ClearSelection();
    auto* T = ShapeCast<TMyText>(Cad.ShapeByIndex(Cad.IndexOfShapeId(Id)));
    if (T) {
      T->Font().SetColor(clBlue);
      T->Pen().SetColor(clRed);
    }
    return T;
  }
  TPoint Extent(TMyText& T, const String& S) {
    return T.RotatedTextExtent(Cad.Canvas(), S, Cad.Zoom(), T.Angle(), T.Font());
  }
  // The box of the pixels that differ from white.
  TRect Ink() {
    TRect R{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int Y = 0; Y < Cad.Height(); ++Y)
      for (int X = 0; X < Cad.Width(); ++X)
        if (Cad.Canvas().Pixel(X, Y) != clWhite) {
          R.Left = std::min(R.Left, X);
          R.Top = std::min(R.Top, Y);
          R.Right = std::max(R.Right, X + 1);
          R.Bottom = std::max(R.Bottom, Y + 1);
        }
    return R;
  }
  TZiVAD Cad;
};

// Device box: origin (100, 100) at zoom 1, (200, 200) at zoom 2; BW x BH 200 x 100 or 400 x 200.
// Each line goes to X = origin (left), origin + BW - cx (right), origin + (BW - cx) / 2 (centre);
// Y = origin + i cy (top), origin + (BH - N cy) / 2 + i cy (middle), origin + BH - (N - i) cy
// (bottom), rounded last.
TEST_F(Text, LinesGoWhereTheirAlignmentPutsThem) {
  struct Row {
    const char* Label;
    TAlignment H;
    TVAlignment V;
  };
  const Row Rows[] = {
      {"left, top", TAlignment::taLeftJustify, TVAlignment::vaTop},
      {"right, top", TAlignment::taRightJustify, TVAlignment::vaTop},
      {"centre, middle", TAlignment::taCenter, TVAlignment::vaMiddle},
      {"left, bottom", TAlignment::taLeftJustify, TVAlignment::vaBottom},
      {"right, middle", TAlignment::taRightJustify, TVAlignment::vaMiddle},
      {"centre, bottom", TAlignment::taCenter, TVAlignment::vaBottom},
  };
  TMyText* T = Add();
  ASSERT_NE(T, nullptr);
  T->Lines().Add("ab");
  T->Lines().Add("a wider line");
  for (const double Z : {1.0, 2.0}) {
    Cad.SetZoom(Z);
    const double O = 100 * Z, BW = 200 * Z, BH = 100 * Z;
    for (const Row& R : Rows) {
      SCOPED_TRACE(std::string(R.Label) + " at zoom " + std::to_string(Z));
      T->SetHAlignment(R.H);
      T->SetVAlignment(R.V);
      const auto L = T->LaidOutLines(Cad.Canvas());
      ASSERT_EQ(L.size(), 2u);
      for (int i = 0; i < 2; ++i) {
        const TPoint E = Extent(*T, T->Lines().Get(i));
        const double X = R.H == TAlignment::taLeftJustify    ? O
                         : R.H == TAlignment::taRightJustify ? O + BW - E.X
                                                             : O + (BW - E.X) / 2;
        const double Y = R.V == TVAlignment::vaTop      ? O + i * E.Y
                         : R.V == TVAlignment::vaMiddle ? O + (BH - 2 * E.Y) / 2 + i * E.Y
                                                        : O + BH - (2 - i) * E.Y;
        EXPECT_EQ(L[std::size_t(i)].Text, T->Lines().Get(i));
        EXPECT_EQ(L[std::size_t(i)].At, Point(Round(X), Round(Y))) << "line " << i;
      }
    }
  }
}

TEST_F(Text, TurnedBoxPlacesLinesInItsOwnFrame) {
  // A quarter turn about (200, 150): the box's origin corner (100, 100) goes to (250, 50).
  TMyText* T = Add("", std::numbers::pi / 2);
  ASSERT_NE(T, nullptr);
  T->Lines().Add("Turned");
  T->SetHAlignment(TAlignment::taLeftJustify);
  T->SetVAlignment(TVAlignment::vaTop);
  auto L = T->LaidOutLines(Cad.Canvas());
  ASSERT_EQ(L.size(), 1u);
  EXPECT_EQ(L[0].At, Point(250, 50));
  // Centred, the line's middle stays on the box's centre. (A half pixel there is a tie that the
  // turn's float error may tip either way.)
  T->SetHAlignment(TAlignment::taCenter);
  T->SetVAlignment(TVAlignment::vaMiddle);
  const TPoint E = Extent(*T, "Turned");
  L = T->LaidOutLines(Cad.Canvas());
  EXPECT_NEAR(L[0].At.X, 200 + E.Y / 2.0, 0.5);
  EXPECT_NEAR(L[0].At.Y, 150 - E.X / 2.0, 0.5);

  // Painted, the text runs down from (250, 50) with its cell to the left.
  Cad.Repaint();
  T->SetHAlignment(TAlignment::taLeftJustify);
  T->SetVAlignment(TVAlignment::vaTop);
  Cad.Repaint();
  const TRect R = Ink();
  EXPECT_GE(R.Left, 250 - E.Y - 1);
  EXPECT_LE(R.Right, 252);
  EXPECT_GE(R.Top, 49);
  EXPECT_LE(R.Bottom, 50 + E.X + 2);
  EXPECT_GT(R.Bottom - R.Top, R.Right - R.Left);  // taller than wide
}

TEST_F(Text, MirroredBoxStillReadsFromItsTopLeftCorner) {
  TMyText* T = Add();
  ASSERT_NE(T, nullptr);
  T->Lines().Add("Mirror");
  T->SetHAlignment(TAlignment::taLeftJustify);
  T->SetVAlignment(TVAlignment::vaTop);
  Cad.Repaint();
  const TRect Before = Ink();
  T->SetIsFlipHorz(true);
  T->SetIsFlipVert(true);
  EXPECT_EQ(T->LaidOutLines(Cad.Canvas())[0].At, Point(100, 100));
  Cad.Repaint();
  EXPECT_EQ(Ink(), Before);
}

TEST_F(Text, WordWrapBreaksWhereTheNextCharacterNoLongerFits) {
  TMyText* T = Add();
  ASSERT_NE(T, nullptr);
  const String Long = "abcdefghijklmnopqrstuvwxyz";
  T->Lines().Add(Long);
  T->Lines().Add("ab");
  TCanvas& C = Cad.Canvas();
  const auto Width = [&](const String& S) { return Extent(*T, S).X; };
  ASSERT_GT(Width(Long), 50);

  EXPECT_EQ(T->WrappedLines(C, 50), (std::vector<String>{Long, "ab"}));  // WordWrap is off
  T->SetWordWrap(true);
  const std::vector<String> W = T->WrappedLines(C, 50);
  ASSERT_GE(W.size(), 3u);
  String Joined;
  for (std::size_t i = 0; i + 1 < W.size(); ++i) {
    SCOPED_TRACE(W[i]);
    Joined += W[i];
    EXPECT_LE(Width(W[i]), 50);
    // Each piece is the longest that fits: one more character would not.
    if (i + 2 < W.size()) {
      EXPECT_GT(Width(W[i] + W[i + 1][0]), 50);
    }
  }
  EXPECT_EQ(Joined, Long);
  EXPECT_EQ(W.back(), "ab");  // a line that fits stays whole

  // A box narrower than any character: one character per line, and no empty lines.
  T->Lines().Clear();
  T->Lines().Add("abc");
  T->Lines().Add("\xC3\xA9\xC3\xA9");  // two accented letters: their bytes stay together
  EXPECT_EQ(T->WrappedLines(C, 1), (std::vector<String>{"a", "b", "c", "\xC3\xA9", "\xC3\xA9"}));
  // Wrapped pieces are laid out as lines of their own, one under the other.
  T->Lines().Clear();
  T->Lines().Add(Long);
  T->Font().SetSize(24);
  T->SetVAlignment(TVAlignment::vaTop);
  ASSERT_GT(Width(Long), 200);
  const auto L = T->LaidOutLines(C);
  ASSERT_GE(L.size(), 2u);
  EXPECT_EQ(L[0].At.Y, 100);
  EXPECT_EQ(L[1].At.Y, 100 + Extent(*T, L[1].Text).Y);
}

TEST_F(Text, WithoutLinesTheInfoIsShownCentred) {
  TMyText* T = Add("30%");
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Lines().Count(), 0);
  EXPECT_EQ(T->Info(), "30%");
  String Made;
  T->MakeInfo(Made);
  EXPECT_EQ(Made, "30%");
  TPoint E = Extent(*T, "30%");
  auto L = T->LaidOutLines(Cad.Canvas());
  ASSERT_EQ(L.size(), 1u);
  EXPECT_EQ(L[0].Text, "30%");
  EXPECT_EQ(L[0].At, Point(Round(100 + (200 - E.X) / 2.0), Round(100 + (100 - E.Y) / 2.0)));
  T->SetInfo("45 %");
  E = Extent(*T, "45 %");
  L = T->LaidOutLines(Cad.Canvas());
  EXPECT_EQ(L[0].Text, "45 %");
  EXPECT_EQ(L[0].At, Point(Round(100 + (200 - E.X) / 2.0), Round(100 + (100 - E.Y) / 2.0)));
}

TEST_F(Text, SolidOrOutlinedGlyphsAndTheBorder) {
  TMyText* T = Add();
  ASSERT_NE(T, nullptr);
  T->Lines().Add("HHHH");
  T->Font().SetSize(24);
  T->Pen().SetColor(clRed);
  T->Brush().SetColor(clYellow);
  const auto Count = [&](auto Pred) {
    int N = 0;
    for (int Y = 100; Y < 200; ++Y)
      for (int X = 100; X < 300; ++X) N += Pred(Cad.Canvas().Pixel(X, Y));
    return N;
  };
  const auto Bluish = [](TColor C) { return GetBValue(C) > 128 && GetRValue(C) < 128; };
  const auto Red = [](TColor C) { return C == clRed; };

  Cad.Repaint();
  EXPECT_GT(Count(Bluish), 20);  // filled in the font colour
  EXPECT_EQ(Count(Red), 0);
  EXPECT_EQ(Cad.Canvas().Pixel(100, 150), clWhite);  // no frame and no fill without IsBorder
  EXPECT_EQ(Cad.Canvas().Pixel(110, 110), clWhite);

  T->SetIsSolid(false);
  Cad.Repaint();
  EXPECT_GT(Count(Red), 20);  // glyph outlines in the pen colour
  EXPECT_EQ(Count(Bluish), 0);

  T->SetIsBorder(true);
  Cad.Repaint();
  EXPECT_EQ(Cad.Canvas().Pixel(100, 150), clRed);  // the frame
  EXPECT_EQ(Cad.Canvas().Pixel(110, 110), clYellow);
  // The text itself is not the info text beside the box.
  T->SetInfo("info");
  T->InfoPos = MyPoint(200, 250);
  Cad.Repaint();
  for (int X = 150; X < 250; ++X) ASSERT_EQ(Cad.Canvas().Pixel(X, 250), clWhite) << X;
}

TEST_F(Text, PartialRepaintsEqualTheFullOne) {
  TMyText* T = Add("", 0.3);
  ASSERT_NE(T, nullptr);
  T->Lines().Add("A line of text that is too long for its box");
  T->Lines().Add("second");
  T->SetHAlignment(TAlignment::taRightJustify);
  T->SetIsBorder(true);
  for (const TRect& A :
       {Rect(40, 120, 120, 150), Rect(150, 130, 260, 170), Rect(95, 95, 140, 140)}) {
    SCOPED_TRACE(std::to_string(A.Left) + "," + std::to_string(A.Top));
    test::ExpectPartialEqualsFull(Cad, T, A);
  }
}

}  // namespace
}  // namespace cad
