// Output beyond the screen: the printed page (PDF) with head, foot, border, background and the
// printer rules; PNG of the page and of the selection; SVG read back by Qt's renderer. PDFs are
// read with poppler's pdftotext and pdftoppm, installed by scripts/deps.sh.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "cad/CadTestSupport.h"
#include "cad/cad.h"
#include "platform/QtPrinting.h"

namespace cad {
namespace {

constexpr double PtPerMM = 72.0 / 25.4;

// Runs a poppler tool; its absence is a failure, since the dependency script installs it.
QByteArray RunTool(const QString& Program, const QStringList& Args) {
  QProcess P;
  P.start(Program, Args);
  if (!P.waitForFinished(60000) || P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0) {
    ADD_FAILURE() << Program.toStdString() << " failed: " << P.errorString().toStdString()
                  << P.readAllStandardError().toStdString();
    return {};
  }
  return P.readAllStandardOutput();
}

struct TWordBox {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

// The boxes (in points) of the words pdftotext finds on the first page, by word.
std::map<std::string, TWordBox> Words(const QString& Pdf) {
  const QString Html = QString::fromUtf8(RunTool("pdftotext", {"-bbox", Pdf, "-"}));
  static const QRegularExpression Re(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::map<std::string, TWordBox> Out;
  for (auto It = Re.globalMatch(Html); It.hasNext();) {
    const auto M = It.next();
    Out[M.captured(5).toStdString()] = {M.captured(1).toDouble(), M.captured(2).toDouble(),
                                        M.captured(3).toDouble(), M.captured(4).toDouble()};
  }
  return Out;
}

// The first page rendered at Dpi.
QImage RenderPdf(const QString& Pdf, int Dpi) {
  const QString Base = Pdf + "-page";
  RunTool("pdftoppm", {"-r", QString::number(Dpi), "-png", "-singlefile", Pdf, Base});
  return QImage(Base + ".png").convertToFormat(QImage::Format_RGB32);
}

int Diff(QRgb A, QRgb B) {
  return std::max({std::abs(qRed(A) - qRed(B)), std::abs(qGreen(A) - qGreen(B)),
                   std::abs(qBlue(A) - qBlue(B))});
}

QRgb ScreenPixel(TZiVAD& Cad, int X, int Y) {
  const TColor C = Cad.Canvas().Pixel(X, Y);
  return qRgb(GetRValue(C), GetGValue(C), GetBValue(C));
}

// An A4 page with a known drawing: a filled rectangle, an ellipse with a gradient, a line with an
// arrowhead, a polygon and a text box.
class PrintExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Cad.SetPageStyle(TPageStyle::A4);
    Cad.GridOperation().SetGridShow(false);
    Rect = test::AddBox(Cad, "Box", 100, 100, 300, 200);
    Rect->Brush().SetColor(clRed);
    Rect->Pen().SetWidth(3);
    Cad.ClearSelection();
  }
  void AddTheRest() {
    const int E =
        Cad.AddShape(&Cad, TDrawTool::SpEllipse, "Oval", test::Box(400, 100, 600, 250), 0, "");
    TMyShape* Oval = Cad.ShapeByIndex(Cad.IndexOfShapeId(E));
    Oval->SetColorBegin(clBlue);
    Oval->SetColorEnd(clYellow);
    Oval->SetGradientStyle(TGradientStyle::gsLinearH);
    Oval->Brush().SetStyle(TBrushStyle::bsClear);  // a solid brush would cover the gradient
    const int A = Cad.AddShape(&Cad, TDrawTool::SpLine, "Arrow",
                               {TMyPoint{100, 400}, TMyPoint{500, 450}}, 0, "");
    ShapeCast<TMyLine>(Cad.ShapeByIndex(Cad.IndexOfShapeId(A)))
        ->SetArrowStyle(TArrowStyle::ADouble);
    Cad.AddShape(&Cad, TDrawTool::SpPolygon, "Tri",
                 {TMyPoint{150, 600}, TMyPoint{350, 560}, TMyPoint{260, 760}}, 0, "");
    Cad.AddShape(&Cad, TDrawTool::SpText, "Words", test::Box(420, 600, 700, 700), 0, "Hello");
    Cad.ClearSelection();
  }
  QString File(const char* Name) { return Dir.filePath(QString::fromUtf8(Name)); }

  QTemporaryDir Dir;
  TZiVAD Cad;
  TMyShape* Rect = nullptr;
};

TEST_F(PrintExport, PdfPutsHeadAndFootWhereTheSettingsSay) {
  AddTheRest();
  Cad.SetPageHead("Headline");
  Cad.SetPageFoot("Footnote");
  Cad.SetPageHeadToTop(15);
  Cad.SetPageFootToBottom(12);
  Cad.SetPrintABordertoLeft(25);
  Cad.SetPrintABordertoRight(30);
  const double PageW = 210 * PtPerMM, PageH = 297 * PtPerMM;
  struct Case {
    TAlignment Align;
    const char* Label;
  };
  for (const Case& K :
       {Case{TAlignment::taLeftJustify, "left"}, Case{TAlignment::taCenter, "centre"},
        Case{TAlignment::taRightJustify, "right"}}) {
    SCOPED_TRACE(K.Label);
    Cad.SetPageHeadAlignment(K.Align);
    Cad.SetPageFootAlignment(K.Align);
    const QString Pdf = File("page.pdf");
    ASSERT_TRUE(Cad.PrintToPdf(Pdf.toStdString()));
    const auto W = Words(Pdf);
    ASSERT_TRUE(W.count("Headline") && W.count("Footnote")) << "texts are text in the PDF";
    for (const auto& [Word, Head] : {std::pair{"Headline", true}, std::pair{"Footnote", false}}) {
      const TWordBox& B = W.at(Word);
      SCOPED_TRACE(Word);
      double Got = (B.XMin + B.XMax) / 2, Want = PageW / 2;
      if (K.Align == TAlignment::taLeftJustify) {
        Got = B.XMin;
        Want = 25 * PtPerMM;
      } else if (K.Align == TAlignment::taRightJustify) {
        Got = B.XMax;
        Want = PageW - 30 * PtPerMM;
      }
      EXPECT_NEAR(Got, Want, 1.5);
      // The text cell starts at the head distance and ends at the foot distance.
      EXPECT_NEAR(Head ? B.YMin : B.YMax, Head ? 15 * PtPerMM : PageH - 12 * PtPerMM, 3);
    }
    // The text shape's text stays text too.
    EXPECT_TRUE(W.count("Hello"));
  }
  // The page head font's size is points on paper: 8 points by default, about 8 high.
  const auto W = Words(File("page.pdf"));
  EXPECT_NEAR(W.at("Headline").YMax - W.at("Headline").YMin, 8 * 1.15, 3);
}

TEST_F(PrintExport, PdfDrawsTheBorderAtItsDistancesAndTheShapesAtRealSize) {
  Cad.SetPrintABordertoLeft(20);
  Cad.SetPrintABordertoTop(25);
  Cad.SetPrintABordertoRight(30);
  Cad.SetPrintABordertoBottom(10);
  const QString Pdf = File("border.pdf");
  ASSERT_TRUE(Cad.PrintToPdf(Pdf.toStdString()));
  // Only vector figures: no picture was embedded.
  QFile F(Pdf);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  EXPECT_FALSE(F.readAll().contains("/Subtype /Image"));

  // At 96 dpi a pixel of the render is a pixel of the screen at zoom 1.
  const QImage Page = RenderPdf(Pdf, 96);
  ASSERT_EQ(Page.size(), QSize(794, 1123));
  auto Dark = [&](int X, int Y) { return qGray(Page.pixel(X, Y)) < 128; };
  auto DarkNear = [&](int X, int Y, bool Vertical) {
    for (int d = -1; d <= 1; ++d)
      if (Vertical ? Dark(X + d, Y) : Dark(X, Y + d)) return true;
    return false;
  };
  const int L = qRound(20 / 25.4 * 96), T = qRound(25 / 25.4 * 96);
  const int R = 794 - qRound(30 / 25.4 * 96), B = 1123 - qRound(10 / 25.4 * 96);
  for (const int Y : {300, 600, 900}) {
    EXPECT_TRUE(DarkNear(L, Y, true)) << Y;
    EXPECT_TRUE(DarkNear(R, Y, true)) << Y;
    EXPECT_FALSE(Dark(L - 5, Y)) << Y;
    EXPECT_FALSE(Dark(R + 5, Y)) << Y;
  }
  for (const int X : {200, 400, 600}) {
    EXPECT_TRUE(DarkNear(X, T, false)) << X;
    EXPECT_TRUE(DarkNear(X, B, false)) << X;
    EXPECT_FALSE(Dark(X, T - 5)) << X;
  }
  // The rectangle: red inside, its 3-pixel outline scaled with the page, both where the screen
  // shows them at zoom 1.
  EXPECT_LT(Diff(Page.pixel(200, 150), qRgb(255, 0, 0)), 8);
  EXPECT_TRUE(Dark(100, 150));
  EXPECT_TRUE(Dark(300, 150));
  EXPECT_EQ(qGray(Page.pixel(95, 150)), 255);
  EXPECT_EQ(qGray(Page.pixel(305, 150)), 255);

  // Without the border, nothing is drawn there.
  Cad.SetPrintABorder(false);
  ASSERT_TRUE(Cad.PrintToPdf(Pdf.toStdString()));
  const QImage Plain = RenderPdf(Pdf, 96);
  EXPECT_GT(qGray(Plain.pixel(L, 600)), 200);
}

TEST_F(PrintExport, PdfBackgroundAndMonochromeFollowThePrinterRules) {
  Cad.SetColorOfBackGround(RGB(0, 128, 0));
  const QString Pdf = File("mono.pdf");
  Cad.SetPrintBackground(false);
  ASSERT_TRUE(Cad.PrintToPdf(Pdf.toStdString(), true));
  QImage Page = RenderPdf(Pdf, 48);
  // Red on a two-colour printer is the grey of its mean: (255 + 0 + 0) div 3 = 85.
  EXPECT_LT(Diff(Page.pixel(100, 75), qRgb(85, 85, 85)), 6);
  EXPECT_EQ(Page.pixel(5, 5), qRgb(255, 255, 255));  // no background asked for
  EXPECT_EQ(Printer().ColorCount(), -1) << "the printer is itself again after the job";

  Cad.SetPrintBackground(true);
  ASSERT_TRUE(Cad.PrintToPdf(Pdf.toStdString()));
  Page = RenderPdf(Pdf, 48);
  EXPECT_LT(Diff(Page.pixel(5, 5), qRgb(0, 128, 0)), 6);
  EXPECT_LT(Diff(Page.pixel(100, 75), qRgb(255, 0, 0)), 6);
}

TEST_F(PrintExport, PrintPageOnAHostDeviceUsesItsResolutionAndPaper) {
  // What a host does with the printer its print dialog returned, here with a PDF device.
  const QString Pdf = File("host.pdf");
  {
    QPdfWriter Device(Pdf);
    Device.setResolution(600);
    Device.setPageSize(QPageSize(QPageSize::A5));
    Device.setPageMargins(QMarginsF(0, 0, 0, 0));
    EXPECT_THROW(Cad.PrintPage(), platform::EInvalidOperation) << "no job yet";
    platform::BeginDocOn(Printer(), Device, false);
    EXPECT_EQ(Printer().Resolution(), 600);
    ASSERT_TRUE(Cad.PrintPage());
    Printer().EndDoc();
  }
  EXPECT_EQ(Cad.Zoom(), 1.0);
  const QImage Page = RenderPdf(Pdf, 96);
  // A5: 148 x 210 mm.
  EXPECT_NEAR(Page.width(), 559, 1);
  EXPECT_NEAR(Page.height(), 794, 1);
  // The rectangle at its real size whatever the device's resolution.
  EXPECT_LT(Diff(Page.pixel(200, 150), qRgb(255, 0, 0)), 8);
  EXPECT_EQ(qGray(Page.pixel(95, 150)), 255);
}

TEST_F(PrintExport, LandscapePageGivesALandscapePdf) {
  Cad.SetPageOrientation(TPrinterOrientation::poLandscape);
  const QString Pdf = File("wide.pdf");
  ASSERT_TRUE(Cad.PrintToPdf(Pdf.toStdString()));
  EXPECT_EQ(RenderPdf(Pdf, 96).size(), QSize(1123, 794));
}

TEST_F(PrintExport, CancelledOutputLeavesNoFileAndKeepsTheOldOne) {
  for (int i = 0; i < 600; ++i)
    test::AddBox(Cad, "", float(i % 50) * 10, float(i / 50) * 10, float(i % 50) * 10 + 8,
                 float(i / 50) * 10 + 8);
  int Calls = 0;
  auto CancelSoon = [&Calls](int Done, int Total) {
    EXPECT_LE(Done, Total);
    return ++Calls < 2;
  };
  const QString Pdf = File("cancel.pdf"), Svg = File("cancel.svg"), Png = File("cancel.png");
  EXPECT_FALSE(Cad.PrintToPdf(Pdf.toStdString(), false, CancelSoon));
  EXPECT_FALSE(QFile::exists(Pdf));
  EXPECT_FALSE(Printer().Printing());
  Calls = 0;
  EXPECT_FALSE(Cad.ExportSvg(Svg.toStdString(), true, CancelSoon));
  EXPECT_FALSE(QFile::exists(Svg));
  // An existing file stays as it was.
  {
    QFile Old(Png);
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("old");
  }
  Calls = 0;
  EXPECT_FALSE(Cad.ExportPng(Png.toStdString(), {}, CancelSoon));
  QFile Old(Png);
  ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
  EXPECT_EQ(Old.readAll(), QByteArray("old"));
  // Only temporary files were made, and they are gone.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"cancel.png"});
  // The surface works at its own zoom again.
  EXPECT_EQ(Cad.Zoom(), 1.0);
  EXPECT_TRUE(Cad.HotShow());
}

TEST_F(PrintExport, PngOfThePageEqualsTheScreenAtZoomOne) {
  AddTheRest();
  TBitmap Bk;
  Bk.SetSize(64, 48);
  Bk.Canvas().Brush().SetColor(RGB(200, 220, 255));
  Bk.Canvas().FillRect(platform::Rect(0, 0, 64, 48));
  Cad.SetBkBitmap(&Bk);
  Cad.SetColorOfBackGround(RGB(250, 250, 230));
  Cad.SetHotShow(false);
  Cad.Repaint();
  const QString Png = File("page.png");
  ASSERT_TRUE(Cad.ExportPng(Png.toStdString()));
  const QImage Img = QImage(Png).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Img.size(), QSize(Cad.Width(), Cad.Height()));
  int Different = 0;
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X) Different += Img.pixel(X, Y) != ScreenPixel(Cad, X, Y);
  EXPECT_EQ(Different, 0);
  EXPECT_EQ(qRound(Img.dotsPerMeterX() * 0.0254), 96);
}

TEST_F(PrintExport, PngOfTheSelectionAtAResolutionWithAndWithoutBackground) {
  Cad.SetColorOfBackGround(RGB(0, 128, 0));
  Cad.SelectShape(Rect);
  TPngExport O;
  O.SelectionOnly = true;
  O.DotsPerInch = 192;
  const QString Png = File("sel.png");
  ASSERT_TRUE(Cad.ExportPng(Png.toStdString(), O));
  QImage Img(Png);
  // The 200 x 100 rectangle at twice the scale, with a small margin for its outline.
  EXPECT_NEAR(Img.width(), 400, 30);
  EXPECT_NEAR(Img.height(), 200, 30);
  EXPECT_EQ(Img.pixel(Img.width() / 2, Img.height() / 2), qRgb(255, 0, 0));
  EXPECT_EQ(qRgb(qRed(Img.pixel(1, 1)), qGreen(Img.pixel(1, 1)), qBlue(Img.pixel(1, 1))),
            qRgb(0, 128, 0));

  O.Background = false;
  ASSERT_TRUE(Cad.ExportPng(Png.toStdString(), O));
  Img = QImage(Png).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(qAlpha(Img.pixel(1, 1)), 0);
  EXPECT_EQ(Img.pixel(Img.width() / 2, Img.height() / 2), qRgba(255, 0, 0, 255));

  Cad.ClearSelection();
  EXPECT_FALSE(Cad.ExportPng(Png.toStdString(), O)) << "nothing selected, nothing exported";
  O.DotsPerInch = 0;
  EXPECT_THROW(Cad.ExportPng(Png.toStdString(), O), platform::EInvalidOperation);
}

TEST_F(PrintExport, SvgRenderedByQtMatchesTheScreen) {
  AddTheRest();
  Cad.SetHotShow(false);
  Cad.Repaint();
  const QString Svg = File("page.svg");
  ASSERT_TRUE(Cad.ExportSvg(Svg.toStdString()));
  QSvgRenderer R(Svg);
  ASSERT_TRUE(R.isValid());
  QImage Img(Cad.Width(), Cad.Height(), QImage::Format_RGB32);
  Img.fill(Qt::white);
  {
    QPainter P(&Img);
    R.render(&P);
  }
  if (qEnvironmentVariableIsSet("ZV_KEEP_PICTURES")) {
    Img.save("/tmp/zv_svg_render.png");
    QFile::copy(Svg, "/tmp/zv_page.svg");
  }
  // Qt's renderer smooths edges: a pixel matches when the render has its colour within one
  // pixel of it, in both directions.
  auto Near = [](const std::function<QRgb(int, int)>& A, const std::function<QRgb(int, int)>& B,
                 int X, int Y, int W, int H) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int QX = X + dx, QY = Y + dy;
        if (QX >= 0 && QY >= 0 && QX < W && QY < H && Diff(A(X, Y), B(QX, QY)) <= 64) return true;
      }
    return false;
  };
  const std::function<QRgb(int, int)> OnScreen = [&](int X, int Y) {
    return ScreenPixel(Cad, X, Y);
  };
  const std::function<QRgb(int, int)> InSvg = [&](int X, int Y) { return Img.pixel(X, Y); };
  int Inked = 0, Far = 0;
  for (int Y = 0; Y < Img.height(); ++Y) {
    for (int X = 0; X < Img.width(); ++X) {
      if (OnScreen(X, Y) == qRgb(255, 255, 255) && InSvg(X, Y) == qRgb(255, 255, 255)) continue;
      ++Inked;
      if (!Near(OnScreen, InSvg, X, Y, Img.width(), Img.height()) ||
          !Near(InSvg, OnScreen, X, Y, Img.width(), Img.height())) {
        ++Far;
      }
    }
  }
  ASSERT_GT(Inked, 20000);
  // What is left are the smoothed edges of thin slanted lines.
  EXPECT_LT(Far, Inked / 25) << Far << " of " << Inked;
  // Inside the gradient: the screen's colours, blue on the left, yellow on the right.
  for (const int X : {420, 500, 580}) {
    SCOPED_TRACE(X);
    EXPECT_LT(Diff(ScreenPixel(Cad, X, 175), Img.pixel(X, 175)), 24);
  }
  EXPECT_LT(Diff(Img.pixel(200, 150), qRgb(255, 0, 0)), 8);
  // Both arrowheads are there, as large as on the screen.
  for (const QRect& Head : {QRect(100, 392, 30, 16), QRect(470, 440, 30, 16)}) {
    int OnScreenDark = 0, InSvgDark = 0;
    for (int Y = Head.top(); Y <= Head.bottom(); ++Y)
      for (int X = Head.left(); X <= Head.right(); ++X) {
        OnScreenDark += qGray(OnScreen(X, Y)) < 128;
        InSvgDark += qGray(InSvg(X, Y)) < 128;
      }
    EXPECT_GT(OnScreenDark, 60);
    EXPECT_NEAR(InSvgDark, OnScreenDark, OnScreenDark / 4);
  }
  // Text is text.
  QFile F(Svg);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  EXPECT_TRUE(F.readAll().contains(">Hello<"));
}

TEST_F(PrintExport, UnwritableTargetsRaiseAndLeaveTheSurfaceAsItWas) {
  const std::string Bad = File("no/such/dir/x").toStdString();
  EXPECT_THROW(Cad.PrintToPdf(Bad + ".pdf"), platform::EWriteError);
  EXPECT_FALSE(Printer().Printing());
  EXPECT_THROW(Cad.ExportSvg(Bad + ".svg"), platform::EWriteError);
  EXPECT_THROW(Cad.ExportPng(Bad + ".png"), platform::EWriteError);
  EXPECT_EQ(Cad.Zoom(), 1.0);
  EXPECT_FALSE(Cad.Busy);
}

}  // namespace
}  // namespace cad
