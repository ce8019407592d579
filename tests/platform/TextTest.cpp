// Fonts and text: size arithmetic, turned text, background modes, width.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <string>

#include "Pictures.h"
#include "platform/Graphics.h"
#include "platform/QtGraphics.h"

namespace platform {
namespace {

using testing::CountInk;

// At 96 pixels per inch a size of S points is a height of -S * 96 / 72 pixels: 8 gives -10.67,
// rounded to -11, and 12 gives -16. The minus sign marks a height that excludes internal leading.
TEST(Fonts, ArialResolvesAndSizeAndHeightAreOneValue) {
  TFont F;
  EXPECT_EQ(F.Name(), "Arial");
  EXPECT_EQ(F.Size(), 8);
  EXPECT_EQ(F.Height(), -11);
  const QFontInfo Info(QtFont(F));
  EXPECT_TRUE(Info.family().contains("Liberation Sans") || Info.family().contains("Arial"))
      << Info.family().toStdString();
  F.SetSize(12);
  EXPECT_EQ(F.Height(), -16);
  // The same sum run backwards: 20 * 72 / 96 = 15 points. At 120 pixels per inch, the 20 pixels
  // stay and the size becomes 20 * 72 / 120 = 12.
  F.SetHeight(-20);
  EXPECT_EQ(F.Size(), 15);
  F.SetPixelsPerInch(120);
  EXPECT_EQ(F.Size(), 12);  // the same pixels are fewer points on a denser screen
  int Changes = 0;
  F.OnChange = [&](TObject*) { ++Changes; };
  F.SetColor(clRed);
  F.SetStyle({TFontStyle::fsBold});
  // One notification per setter, so two changes in a row are not merged into one.
  EXPECT_EQ(Changes, 2);
  EXPECT_TRUE(QtFont(F).bold());
}

TEST(Fonts, LogFontRoundTripAndCellHeight) {
  TFont F;
  TLogFont LF = F.LogFont();
  LF.Height = 30;  // positive: the cell height, ascent plus descent
  LF.Escapement = 450;
  // The weight alone must switch on fsBold, as the style is never set directly here.
  LF.Weight = 700;
  LF.Italic = true;
  LF.FaceName = "Arial";
  LF.Quality = TFontQuality::fqAntialiased;
  F.SetLogFont(LF);
  const TLogFont Back = F.LogFont();
  EXPECT_EQ(Back.Height, 30);
  EXPECT_EQ(Back.Escapement, 450);
  EXPECT_EQ(Back.Weight, 700);
  EXPECT_TRUE(Back.Italic);
  EXPECT_TRUE(F.Style().Contains(TFontStyle::fsBold));
  TBitmap Bm;
  Bm.Canvas().Font().Assign(F);
  // One pixel of slack, because fitting a font to a cell height has to round.
  EXPECT_NEAR(Bm.Canvas().TextHeight("Hg"), 30, 1);
  EXPECT_EQ(Bm.Canvas().Font().Escapement(), 450);
}

// Bounding box, edges included, of the pixels that differ from the background. The minimums start
// huge and the maximums at -1, so the first pixel found replaces all four; with Count 0 the box
// means nothing.
struct Ink {
  int MinX = 1 << 20, MinY = 1 << 20, MaxX = -1, MaxY = -1, Count = 0;
};

// Counts whatever is not exactly clWhite, so faint antialiased edges widen the box too. It relies
// on the bitmap having a pure white background.
Ink InkOf(TCanvas& C) {
  Ink I;
  for (int Y = 0; Y < C.Height(); ++Y) {
    for (int X = 0; X < C.Width(); ++X) {
      if (C.Pixel(X, Y) == clWhite) continue;
      I.MinX = std::min(I.MinX, X);
      I.MaxX = std::max(I.MaxX, X);
      I.MinY = std::min(I.MinY, Y);
      I.MaxY = std::max(I.MaxY, Y);
      ++I.Count;
    }
  }
  return I;
}

// Faces and text widths are remembered by what they are resolved from; a font that changes
// must be measured afresh, and remembering must give the widths measuring gives.
TEST(Fonts, RememberedFacesAndWidthsFollowEveryChange) {
  TBitmap Bm;
  Bm.SetSize(10, 10);
  TCanvas& C = Bm.Canvas();
  auto Fresh = [](const TFont& F, const char* Text) {
    return QFontMetricsF(QtFont(F)).horizontalAdvance(QString::fromLatin1(Text));
  };
  C.Font().SetName("DejaVu Sans");
  C.Font().SetSize(8);
  const int Small = C.TextExtent("Label").X;
  C.Font().SetSize(20);
  const int Large = C.TextExtent("Label").X;
  EXPECT_GT(Large, Small);
  EXPECT_EQ(Large, Round(Fresh(C.Font(), "Label")));
  C.Font().SetStyle(TFontStyles{TFontStyle::fsBold});
  EXPECT_EQ(C.TextExtent("Label").X, Round(Fresh(C.Font(), "Label")));
  EXPECT_GT(C.TextExtent("Label").X, Large);
  C.Font().SetStyle({});
  C.Font().SetSize(8);
  EXPECT_EQ(C.TextExtent("Label").X, Small);
  // Another font of the same description measures alike; many other faces and many texts in
  // between (more than are remembered) change nothing.
  TFont Other;
  Other.Assign(C.Font());
  for (int Size = 5; Size < 60; ++Size) {
    C.Font().SetSize(Size);
    for (int k = 0; k < 40; ++k) {
      const std::string Text = "Text " + std::to_string(k);
      ASSERT_EQ(C.TextExtent(Text).X, Round(Fresh(C.Font(), Text.c_str()))) << Size << " " << k;
    }
  }
  C.Font().Assign(Other);
  EXPECT_EQ(C.TextExtent("Label").X, Small);
  EXPECT_EQ(Round(QtAdvance(Other, "Label")), Small);
}

// Escapement is in tenths of a degree, counterclockwise, so the four rows are quarter turns about
// the origin passed to TextOut. Each row bounds the ink on all sides and also requires it to reach
// past half the text's length, so that a short smudge near the origin fails.
TEST(Text, TurnedTextLandsWhereItsEscapementSays) {
  struct Row {
    int Escapement;
    // Where the ink must be, relative to the origin (100, 100); W and H: the text's extent.
    bool (*Fits)(const Ink& I, int W, int H);
  };
  const Row Rows[] = {
      {0,
       [](const Ink& I, int W, int H) {  // right and below
         return I.MinX >= 99 && I.MaxX <= 100 + W && I.MinY >= 100 && I.MaxY <= 100 + H &&
                I.MaxX > 100 + W / 2;
       }},
      {900,
       [](const Ink& I, int W, int H) {  // above and to the right: the text reads upwards
         // The extents swap roles: the length W runs up the Y axis and H across X. With W = 60,
         // MinY must be at least 39 and below 70.
         return I.MinY >= 99 - W && I.MaxY <= 101 && I.MinX >= 100 && I.MaxX <= 100 + H &&
                I.MinY < 100 - W / 2;
       }},
      {1800,
       [](const Ink& I, int W, int H) {  // left and above, upside down
         return I.MaxX <= 101 && I.MinX >= 99 - W && I.MaxY <= 100 && I.MinY >= 100 - H &&
                I.MinX < 100 - W / 2;
       }},
      {2700,
       [](const Ink& I, int W, int H) {  // below and to the left: reads downwards
         return I.MinY >= 99 && I.MaxY <= 100 + W && I.MaxX <= 100 && I.MinX >= 100 - H &&
                I.MaxY > 100 + W / 2;
       }},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Escapement);
    TBitmap Bm;
    Bm.SetSize(200, 200);
    TCanvas& C = Bm.Canvas();
    TLogFont LF = C.Font().LogFont();
    LF.Height = -20;
    LF.Escapement = R.Escapement;
    C.Font().SetLogFont(LF);
    C.Font().SetColor(clBlack);
    // Keeps the background cell out of the ink count, whatever the brush colour.
    C.SetBkMode(TBkMode::TRANSPARENT);
    // Measured with the escapement already set, yet used as unturned length and height, so
    // TextExtent must ignore the turn.
    const TPoint E = C.TextExtent("HHHH");
    C.TextOut(100, 100, "HHHH");
    const Ink I = InkOf(C);
    // Fatal on purpose: without ink the box still holds its starting values, and the bounds below
    // would compare nonsense.
    ASSERT_GT(I.Count, 50);
    EXPECT_TRUE(R.Fits(I, E.X, E.Y)) << "ink " << I.MinX << ".." << I.MaxX << " x " << I.MinY
                                     << ".." << I.MaxY << ", extent " << E.X << " x " << E.Y;
  }
}

TEST(Text, OpaqueBackgroundFillsTheCellWithTheBrushColour) {
  TBitmap Bm;
  Bm.SetSize(200, 60);
  TCanvas& C = Bm.Canvas();
  C.Font().SetHeight(-20);
  C.Brush().SetColor(clYellow);
  const TPoint E = C.TextExtent("Text");
  C.TextOut(10, 10, "Text");
  // The cell is yellow but for the glyphs; nothing outside it.
  const int Cell = E.X * E.Y;
  // Counted over the whole bitmap first, then inside the cell alone; equal counts prove that no
  // yellow spilled outside.
  const int Yellow = CountInk(C, Rect(0, 0, 200, 60), clYellow);
  EXPECT_GT(Yellow, Cell / 2);
  EXPECT_LE(Yellow, Cell);
  EXPECT_EQ(CountInk(C, Rect(10, 10, 10 + E.X, 10 + E.Y), clYellow), Yellow);
  // TextOut moves the pen right by the text's width and leaves its Y at the top of the cell.
  EXPECT_EQ(C.PenPos(), Point(10 + E.X, 10));
  C.SetBkMode(TBkMode::TRANSPARENT);
  // Y = 35 has to clear the first cell, or these glyphs would cover yellow pixels and change the
  // count.
  C.TextOut(10, 35, "Text");
  EXPECT_EQ(CountInk(C, Rect(0, 0, 200, 60), clYellow), Yellow);
}

// A label's glyphs are laid out once per face and kept; drawn from what was kept they land on
// exactly the pixels Qt's own text drawing gives, turned or not, the first time and again.
TEST(Text, KeptLayoutsDrawWhatQtsTextDrawingDraws) {
  struct Row {
    const char* Name;
    int Height;
    TFontStyles Style;
    int Escapement;
    std::string Text;
  };
  const Row Rows[] = {
      {"label", -11, {}, 0, "Label"},
      {"large bold italic", -26, TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}, 0,
       "Wavy fjord"},
      {"turned", -16, {}, 450, "Turned 45"},
      {"long, not kept", -12, {}, 0, std::string(300, 'x') + "y"},
      // Glyph runs carry no decorations, and a layout breaks its line at a line separator.
      {"underlined and struck out", -16,
       TFontStyles{TFontStyle::fsUnderline, TFontStyle::fsStrikeOut}, 0, "Under"},
      {"underlined, turned", -16, TFontStyles{TFontStyle::fsUnderline}, 300, "Under"},
      {"a line separator",
       -16,
       {},
       0,
       "ab\xe2\x80\xa8"
       "cd"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBitmap Bm;
    Bm.SetSize(260, 140);
    TCanvas& C = Bm.Canvas();
    C.Font().SetName("DejaVu Sans");
    C.Font().SetHeight(R.Height);
    C.Font().SetStyle(R.Style);
    TLogFont LF = C.Font().LogFont();
    LF.Escapement = R.Escapement;
    C.Font().SetLogFont(LF);
    C.Font().SetColor(clBlack);
    C.SetBkMode(TBkMode::TRANSPARENT);
    C.TextOut(20, 90, R.Text);
    C.TextOut(20, 20, R.Text);  // the kept layout
    QImage Want(260, 140, QImage::Format_BGR888);
    Want.fill(Qt::white);
    {
      QPainter P(&Want);
      P.setRenderHint(QPainter::Antialiasing, false);
      P.setRenderHint(QPainter::TextAntialiasing, true);
      P.setPen(Qt::black);
      P.setFont(QtFont(C.Font()));
      for (const int Y : {90, 20}) {
        QTransform T;
        T.translate(20, Y);
        T.rotate(-R.Escapement / 10.0);
        P.setTransform(T);
        P.drawText(QPointF(0, QtMetrics(C.Font()).ascent()), QString::fromStdString(R.Text));
      }
    }
    int Differ = 0, Inked = 0;
    for (int Y = 0; Y < 140; ++Y)
      for (int X = 0; X < 260; ++X) {
        const QRgb W = Want.pixel(X, Y);
        const TColor Ours = C.Pixel(X, Y);
        Differ += Ours != RGB(qRed(W), qGreen(W), qBlue(W));
        Inked += Ours != clWhite;
      }
    EXPECT_GT(Inked, 0);
    EXPECT_EQ(Differ, 0);
  }
}

TEST(Text, CharacterWidthStretchesTheText) {
  TBitmap Bm;
  TCanvas& C = Bm.Canvas();
  C.Font().SetHeight(-20);
  const int Natural = C.TextWidth("abcdefgh");
  TLogFont LF = C.Font().LogFont();
  // Taken before Width is set, so it is the natural average. Asking for twice that should about
  // double the text.
  const double Avg = QtMetrics(C.Font()).averageCharWidth();
  LF.Width = Round(Avg * 2);
  C.Font().SetLogFont(LF);
  const int Wide = C.TextWidth("abcdefgh");
  // Twice the natural width, give or take 15 percent: a natural 80 allows 137 to 183. Multiplying
  // before dividing keeps the integer arithmetic from losing the fraction.
  EXPECT_GT(Wide, Natural * 17 / 10);
  EXPECT_LT(Wide, Natural * 23 / 10);
  EXPECT_EQ(C.TextHeight("abcdefgh"), C.TextHeight("x"));
}

}  // namespace
}  // namespace platform
