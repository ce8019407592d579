// The banner's JPEG decoder: good pictures decode like Qt's own reader; bad data is refused
// with a reason and never crashes.
#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include "JpegDecoder.h"
#include "Unit1.h"

namespace demo {
namespace {

// Checks DecodeJpeg from three sides: pictures it must decode, data it must refuse, and random
// damage where either outcome is allowed. Most inputs are derived from the banner's bytes by
// cutting them, rewriting the frame size or overwriting bytes; a grey picture encoded here adds a
// second good one. Throughout, a result is either Ok with a picture or carries an error and a null
// picture, never a partial picture beside an error.
QByteArray Banner() {
  QByteArray Jpeg = BannerJpeg();
  // Non-fatal because gtest's ASSERT macros work only in functions that return void; Encode has
  // the same limit.
  EXPECT_FALSE(Jpeg.isEmpty());
  return Jpeg;
}

QByteArray Encode(const QImage& Image) {
  QByteArray Bytes;
  QBuffer Buf(&Bytes);
  Buf.open(QIODevice::WriteOnly);
  EXPECT_TRUE(Image.save(&Buf, "JPEG", 95));
  return Bytes;
}

// Writes Height and Width into the first start-of-frame segment (baseline or progressive).
QByteArray WithFrameSize(QByteArray Jpeg, int Width, int Height) {
  for (qsizetype I = 2; I + 9 < Jpeg.size(); ++I) {
    const auto M = static_cast<unsigned char>(Jpeg[I + 1]);
    if (static_cast<unsigned char>(Jpeg[I]) == 0xFF && (M == 0xC0 || M == 0xC2)) {
      Jpeg[I + 5] = char(Height >> 8);
      Jpeg[I + 6] = char(Height & 0xFF);
      Jpeg[I + 7] = char(Width >> 8);
      Jpeg[I + 8] = char(Width & 0xFF);
      return Jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return Jpeg;
}

// Compares the largest difference in a single channel, since two correct decoders may round
// differently: red 200 against 203 passes, 204 fails. The sizes are asserted first because the
// loop reads both pictures at the same coordinates.
void ExpectCloseTo(const QImage& Ours, const QImage& Reference) {
  ASSERT_EQ(Ours.size(), Reference.size());
  const QImage A = Ours.convertToFormat(QImage::Format_RGB32);
  const QImage B = Reference.convertToFormat(QImage::Format_RGB32);
  int Worst = 0;
  for (int Y = 0; Y < A.height(); ++Y)
    for (int X = 0; X < A.width(); ++X) {
      const QRgb P = A.pixel(X, Y), Q = B.pixel(X, Y);
      Worst = std::max({Worst, std::abs(qRed(P) - qRed(Q)), std::abs(qGreen(P) - qGreen(Q)),
                        std::abs(qBlue(P) - qBlue(Q))});
    }
  EXPECT_LE(Worst, 3) << "largest channel difference from Qt's reader";
}

TEST(JpegDecoder, DecodesLikeQtsOwnReader) {
  const QByteArray Colour = Banner();
  // The ramp ends at 39 * 6 = 234, so it stays within a byte. The 30 rows are no multiple of
  // JPEG's 8-sample blocks, so the bottom blocks are only partly used.
  QImage Grey(40, 30, QImage::Format_Grayscale8);
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 40; ++X) Grey.setPixel(X, Y, qRgb(X * 6, X * 6, X * 6));
  const QByteArray GreyJpeg = Encode(Grey);

  for (const QByteArray* Data : {&Colour, &GreyJpeg}) {
    const TJpegResult R = DecodeJpeg(*Data);
    ASSERT_TRUE(R.Ok()) << R.Error.toStdString();
    EXPECT_EQ(R.Image.format(), QImage::Format_RGB888);
    ExpectCloseTo(R.Image, QImage::fromData(*Data, "JPEG"));
  }
  EXPECT_EQ(DecodeJpeg(Colour).Image.size(), QSize(287, 47));
}

TEST(JpegDecoder, RefusesBadDataWithAReason) {
  const QByteArray Good = Banner();
  struct Row {
    const char* Label;
    QByteArray Data;
    const char* Reason;  // part of the message
  };
  // The last two rows change nothing but the frame header. A width of 60000 breaks the limit on a
  // side, while 8000 x 8000 is refused for its total of 64 million pixels.
  const Row Rows[] = {
      {"empty", QByteArray(), "no data"},
      {"not a JPEG", QByteArray("GIF89a and then some more bytes"), ""},
      {"start marker only", Good.left(2), ""},
      {"headers without picture data", Good.left(Good.indexOf("\xFF\xDA")), ""},
      {"cut in the middle", Good.left(Good.size() / 2), ""},
      {"last bytes missing", Good.left(Good.size() - 2), ""},
      {"zero width", WithFrameSize(Good, 0, 47), ""},
      {"too wide", WithFrameSize(Good, 60000, 47), "outside"},
      {"too many pixels", WithFrameSize(Good, 8000, 8000), "pixels in all"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    const TJpegResult Result = DecodeJpeg(R.Data);
    EXPECT_FALSE(Result.Ok());
    EXPECT_TRUE(Result.Image.isNull());
    EXPECT_TRUE(Result.Error.startsWith(QStringLiteral("JPEG picture: ")))
        << Result.Error.toStdString();
    // The prefix is 14 characters long, so this asks for at least three more after it.
    EXPECT_GT(Result.Error.size(), 16) << "the reason is missing";
    EXPECT_TRUE(Result.Error.contains(QString::fromLatin1(R.Reason))) << Result.Error.toStdString();
  }
}

// Random damage anywhere in the file: decoding either gives a picture or fails with a reason;
// it never crashes (the sanitizer build watches the memory).
TEST(JpegDecoder, SurvivesDamagedBytes) {
  const QByteArray Good = Banner();
  // A fixed seed gives the same 200 damaged files on every run, so a failure can be repeated.
  std::uint32_t Seed = 12345;
  auto Next = [&Seed] { return Seed = Seed * 1664525u + 1013904223u; };
  for (int Round = 0; Round < 200; ++Round) {
    // Starts again from the good bytes, so damage does not add up over the rounds. Up to four
    // bytes change: a position can be drawn twice, or a byte overwritten with its own value.
    QByteArray Bad = Good;
    for (int K = 0; K < 4; ++K)
      Bad[qsizetype(Next() % std::uint32_t(Bad.size()))] = char(Next() >> 24);
    const TJpegResult R = DecodeJpeg(Bad);
    if (R.Ok()) {
      EXPECT_FALSE(R.Image.isNull());
    } else {
      EXPECT_TRUE(R.Image.isNull());
      EXPECT_FALSE(R.Error.isEmpty());
    }
  }
}

}  // namespace
}  // namespace demo
