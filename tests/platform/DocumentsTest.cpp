// Vector documents: a canvas whose calls become a PDF or SVG file, written through a temporary
// file; bad pages are refused and an abandoned document leaves nothing behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Documents.h"
#include "platform/Exceptions.h"
#include "platform/Forms.h"

namespace platform {
namespace {

TEST(VectorDocument, WritesFiguresAndTextAsVectorsOnlyWhenFinished) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const String Svg = Dir.filePath("a.svg").toStdString();
  {
    // Page sizes are in millimetres and the last argument is dots per inch: 50.8 mm is 2 inches,
    // so 2 * 96 = 192 pixels, and 25.4 mm gives 96.
    TVectorDocument Doc(TDocumentKind::dkSvg, Svg, 50.8, 25.4, 96);
    TCanvas& C = Doc.Canvas();
    EXPECT_TRUE(C.IsVector());
    EXPECT_EQ(C.Width(), 192);
    EXPECT_EQ(C.Height(), 96);
    C.Pen().SetColor(clRed);
    C.Brush().SetStyle(TBrushStyle::bsClear);
    // Right and bottom are exclusive and the one-pixel pen runs through pixel centres, so columns
    // 10 to 49 and rows 10 to 39 become the path from 10.5,10.5 to 49.5,39.5 sought below.
    C.Rectangle(10, 10, 50, 40);
    C.TextOut(60, 10, "Words");
    EXPECT_EQ(C.Pixel(20, 10), clNone) << "a document has no pixels to read";
    // An SVG document takes a single page; the refusal does not spoil it, as Finish still writes
    // the figures.
    EXPECT_THROW(Doc.NewPage(), EInvalidOperation);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Svg))) << "nothing before Finish";
    Doc.Finish();
  }
  QFile F(QString::fromStdString(Svg));
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  const QByteArray Text = F.readAll();
  EXPECT_TRUE(Text.contains("M10.5,10.5 L49.5,10.5 L49.5,39.5 L10.5,39.5")) << "a path";
  EXPECT_TRUE(Text.contains("#ff0000"));
  EXPECT_TRUE(Text.contains(">Words<"));
  EXPECT_FALSE(Text.contains("<image"));
}

TEST(VectorDocument, AbandonedOrRefusedDocumentsLeaveNoFile) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const String Pdf = Dir.filePath("b.pdf").toStdString();
  {
    TVectorDocument Doc(TDocumentKind::dkPdf, Pdf, 210, 297, 300);
    Doc.Canvas().Rectangle(0, 0, 100, 100);
    Doc.NewPage();
  }  // not finished: abandoned
  // Hidden entries are listed too, so a leftover temporary file with a leading dot would also fail
  // the test.
  EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  // Zero, negative, and a width far too large for an int pixel count.
  for (const double W : {0.0, -5.0, 1e300}) {
    SCOPED_TRACE(W);
    EXPECT_THROW(TVectorDocument(TDocumentKind::dkPdf, Pdf, W, 100, 300), EInvalidOperation);
  }
  EXPECT_THROW(TVectorDocument(TDocumentKind::dkPdf, Pdf, 100, 100, 0), EInvalidOperation);
  // A missing folder is reported by the constructor, before anything is drawn, and as a write
  // error rather than a bad page.
  EXPECT_THROW(
      TVectorDocument(TDocumentKind::dkPdf, Dir.filePath("x/y.pdf").toStdString(), 100, 100, 300),
      EWriteError);
  EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PrinterJob, TheSameCanvasDrawsTheJobAndIsABitmapAgainAfterIt) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  TPrinter& P = Printer();
  TCanvas* Before = &P.Canvas();
  const int BitmapWidth = P.PageWidth();
  P.SetPaper(100, 50);
  // 100 mm at 254 dots per inch is 100 / 25.4 * 254 = 1000 pixels, and 50 mm is 500.
  P.SetResolution(254);
  P.BeginDoc(Dir.filePath("job.pdf").toStdString());
  EXPECT_THROW(P.BeginDoc(Dir.filePath("other.pdf").toStdString()), EInvalidOperation);
  EXPECT_EQ(&P.Canvas(), Before);
  EXPECT_TRUE(P.Canvas().IsVector());
  EXPECT_EQ(P.PageWidth(), 1000);
  EXPECT_EQ(P.PageHeight(), 500);
  EXPECT_EQ(P.Canvas().Font().PixelsPerInch(), 254) << "points on paper";
  P.Canvas().Rectangle(10, 10, 200, 100);
  P.EndDoc();
  EXPECT_TRUE(QFile::exists(Dir.filePath("job.pdf")));
  EXPECT_FALSE(P.Canvas().IsVector());
  EXPECT_EQ(P.PageWidth(), BitmapWidth);
  EXPECT_EQ(P.Canvas().Font().PixelsPerInch(), 96);
  EXPECT_THROW(P.EndDoc(), EInvalidOperation);
  // The printer is shared, so paper and resolution are set again for whatever test runs next.
  P.SetPaper(210, 297);
  P.SetResolution(300);
}

}  // namespace
}  // namespace platform
