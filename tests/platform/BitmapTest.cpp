// Bitmaps: sizes, formats and the BMP layout, including damaged data.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <unistd.h>

#include <cstring>

#include "Pictures.h"
#include "platform/Graphics.h"

namespace platform {
namespace {

using testing::FillNoise;
using testing::Pixels;

// Copies the stream's memory from its start up to Size(), so the result does not depend on where
// the writing left the position.
std::vector<std::uint8_t> Saved(const TBitmap& B) {
  TMemoryStream M;
  B.SaveToStream(M);
  return {M.Memory(), M.Memory() + M.Size()};
}

// Errors from LoadFromStream pass straight through to the caller; the tests on damaged data depend
// on that.
void Load(TBitmap& B, const std::vector<std::uint8_t>& Data) {
  TMemoryStream M;
  // An empty vector may have a null data(), so nothing is written for it and the bitmap gets a
  // stream of length zero.
  if (!Data.empty()) M.WriteBuffer(Data.data(), Data.size());
  // Writing leaves the position at the end, while loading starts at the current position; without
  // this step there would be nothing to read.
  M.SetPosition(0);
  B.LoadFromStream(M);
}

TEST(BitmapFile, TwentyFourBitSurvivesARoundTripPixelForPixel) {
  TBitmap A;
  // 37 pixels take 37 * 3 = 111 bytes, which the file pads to 112 because BMP rows are multiples
  // of four bytes.
  A.SetSize(37, 23);  // odd width: rows are padded in the file
  FillNoise(A, 5);
  const auto Bytes = Saved(A);
  EXPECT_EQ(Bytes[28], 24);  // bits per pixel in the header
  TBitmap B;
  Load(B, Bytes);
  EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(B.Width(), 37);
  EXPECT_EQ(B.Height(), 23);
  EXPECT_EQ(Pixels(B), Pixels(A));
  // Compares the 111 pixel bytes of each row and leaves out whatever padding follows them.
  for (int Y = 0; Y < 23; ++Y) EXPECT_EQ(std::memcmp(A.ScanLine(Y), B.ScanLine(Y), 37 * 3), 0) << Y;
}

TEST(BitmapFile, EightBitKeepsIndicesAndPalette) {
  TBitmap A;
  A.SetPixelFormat(TPixelFormat::pf8bit);
  A.SetSize(13, 9);
  std::vector<TColor> Pal;
  // Red equals the index, so all 256 entries differ and a shifted or swapped palette is noticed.
  // The mask keeps blue in a byte: for i = 37, 259 becomes 3.
  for (int i = 0; i < 256; ++i) Pal.push_back(RGB(i, 255 - i, (i * 7) & 0xFF));
  A.SetPalette(Pal);
  FillNoise(A, 9);
  const auto Bytes = Saved(A);
  EXPECT_EQ(Bytes[28], 8);
  TBitmap B;
  Load(B, Bytes);
  EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(B.Palette(), Pal);
  for (int Y = 0; Y < 9; ++Y) EXPECT_EQ(std::memcmp(A.ScanLine(Y), B.ScanLine(Y), 13), 0) << Y;
}

// Four items lie back to back in one stream. Each load must stop exactly behind its own bitmap, or
// the next one starts at a wrong byte and the marker at the end reads wrongly.
TEST(BitmapFile, LoadingTakesOnlyTheBitmapsBytesFromALargerStream) {
  TBitmap A, Empty;
  A.SetSize(5, 3);
  FillNoise(A, 1);
  TMemoryStream M;
  A.SaveToStream(M);
  Empty.SaveToStream(M);  // an empty bitmap has a layout too
  A.SaveToStream(M);
  M.WriteValue(std::uint32_t(0xC0FFEE));
  M.SetPosition(0);
  TBitmap B, C, D;
  B.LoadFromStream(M);
  // C gets a size first, so that Empty() below proves the load replaced the old picture.
  C.SetSize(4, 4);
  C.LoadFromStream(M);
  D.LoadFromStream(M);
  std::uint32_t Marker = 0;
  M.ReadValue(Marker);
  EXPECT_EQ(Marker, 0xC0FFEEu);
  EXPECT_EQ(Pixels(B), Pixels(A));
  EXPECT_TRUE(C.Empty());
  EXPECT_EQ(Pixels(D), Pixels(A));
}

TEST(BitmapFile, DamagedDataRaisesAClearErrorAndLeavesTheBitmapAlone) {
  TBitmap Good;
  Good.SetSize(6, 4);
  FillNoise(Good, 2);
  const auto Bytes = Saved(Good);
  TBitmap G8;
  G8.SetPixelFormat(TPixelFormat::pf8bit);
  G8.SetSize(6, 4);
  const auto Bytes8 = Saved(G8);
  // Both Put helpers take the vector by value and return the changed copy, so the rows share Bytes
  // and Bytes8 without affecting each other. The value goes in little-endian order: 100000 is
  // 0x186A0 and becomes A0 86 01 00.
  auto Put32 = [](std::vector<std::uint8_t> D, std::size_t At, std::uint32_t V) {
    for (int i = 0; i < 4; ++i) D[At + std::size_t(i)] = std::uint8_t(V >> (8 * i));
    return D;
  };
  auto Put16 = [](std::vector<std::uint8_t> D, std::size_t At, std::uint16_t V) {
    D[At] = std::uint8_t(V);
    D[At + 1] = std::uint8_t(V >> 8);
    return D;
  };
  auto Cut = [](std::vector<std::uint8_t> D, std::size_t N) {
    D.resize(N);
    return D;
  };
  struct Row {
    const char* Label;
    std::vector<std::uint8_t> Data;
    const char* Says;  // a part of the message
  };
  // The offsets are those of the BMP layout: 0 signature, 10 pixel offset, 14 info header size, 18
  // width, 22 height, 26 planes, 28 bit count, 30 compression, 34 data size, 46 colours used.
  // Pixels start at 54 without a palette. The palette row keeps 100 palette bytes, 25 of 256
  // four-byte entries. A negative height is a legal top-down picture, so -40000 fails by its
  // magnitude.
  const Row Rows[] = {
      {"empty stream", {}, "truncated"},
      {"half a file header", Cut(Bytes, 9), "truncated"},
      {"file header only", Cut(Bytes, 14), "truncated"},
      {"half an info header", Cut(Bytes, 30), "truncated"},
      {"headers without pixels", Cut(Bytes, 54), "truncated"},
      {"one byte short", Cut(Bytes, Bytes.size() - 1), "truncated"},
      {"8-bit palette cut", Cut(Bytes8, 54 + 100), "truncated"},
      {"wrong signature", Put16(Bytes, 0, 0x4D42 ^ 0x0101), "BM"},
      {"unknown header size", Put32(Bytes, 14, 41), "header size"},
      {"zero width", Put32(Bytes, 18, 0), "width"},
      {"negative width", Put32(Bytes, 18, std::uint32_t(-6)), "width"},
      {"huge width", Put32(Bytes, 18, 100000), "width"},
      {"zero height", Put32(Bytes, 22, 0), "height"},
      {"huge height", Put32(Bytes, 22, std::uint32_t(-40000)), "height"},
      {"two planes", Put16(Bytes, 26, 2), "planes"},
      {"seven bits", Put16(Bytes, 28, 7), "bit count"},
      {"unknown compression", Put32(Bytes, 30, 9), "compression"},
      {"RLE on 24 bits", Put32(Bytes, 30, 1), "compression"},
      {"RLE without size", Put32(Put32(Bytes8, 30, 1), 34, 0), "data size"},
      {"offset into header", Put32(Bytes, 10, 20), "offset"},
      {"offset far away", Put32(Bytes, 10, 0x7FFFFFFF), "offset"},
      {"too many colours", Put32(Bytes8, 46, 300), "palette"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TBitmap B;
    // A fresh 3 x 2 bitmap with one red pixel for each row; its size and that pixel are checked
    // again after the failed load.
    B.SetSize(3, 2);
    B.Canvas().SetPixel(1, 1, clRed);
    try {
      Load(B, R.Data);
      // Reached when the load accepts the bad data. The failure is recorded without leaving the
      // loop, so the remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& E) {
      EXPECT_NE(E.Message().find(R.Says), std::string::npos) << E.Message();
    }
    EXPECT_EQ(B.Width(), 3);
    EXPECT_EQ(B.Canvas().Pixel(1, 1), clRed);
  }
}

TEST(BitmapFile, ForeignLayoutsLoadAsPalettedPictures) {
  // A 1-bit picture written by Qt's own codec.
  QImage Mono(10, 3, QImage::Format_Mono);
  // Index 0 is red and index 1 is blue. On an indexed image fill and setPixel take such indices,
  // so the picture is red with one blue pixel at (4, 1).
  Mono.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
  Mono.fill(0);
  Mono.setPixel(4, 1, 1);
  QByteArray Data;
  QBuffer Buf(&Data);
  Buf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Mono.save(&Buf, "BMP"));
  TBitmap B;
  Load(B, std::vector<std::uint8_t>(Data.begin(), Data.end()));
  EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf8bit);
  EXPECT_EQ(B.Canvas().Pixel(0, 0), clRed);
  EXPECT_EQ(B.Canvas().Pixel(4, 1), clBlue);
}

TEST(BitmapFile, FileRoundTrip) {
  // A writable array is needed, because mkstemp replaces the six X characters in place.
  char Name[] = "/tmp/zv_bitmap_XXXXXX";
  const int Fd = mkstemp(Name);
  ASSERT_GE(Fd, 0);
  // mkstemp also creates and opens the file. The test needs just the name, so the descriptor is
  // closed before the bitmap writes there.
  close(Fd);
  TBitmap A, B;
  A.SetSize(8, 8);
  FillNoise(A, 4);
  A.SaveToFile(Name);
  B.LoadFromFile(Name);
  EXPECT_EQ(Pixels(B), Pixels(A));
  unlink(Name);
  // The file is gone by now, and a missing file raises the open error, not the picture error.
  EXPECT_THROW(B.LoadFromFile(Name), EFOpenError);
}

// A picture file is read by what its bytes are, whatever its name says.
TEST(BitmapFile, PngAndJpegFilesAreReadByTheirContent) {
  char Dir[] = "/tmp/zv_pictures_XXXXXX";
  ASSERT_NE(mkdtemp(Dir), nullptr);
  const std::string Base = Dir;
  QImage Src(6, 4, QImage::Format_RGB32);
  Src.fill(QColor(255, 0, 0));
  Src.setPixelColor(5, 3, QColor(0, 0, 255));
  const std::string Png = Base + "/picture.bmp";   // a PNG under a BMP name
  const std::string Jpeg = Base + "/picture.png";  // a JPEG under a PNG name
  ASSERT_TRUE(Src.save(QString::fromStdString(Png), "png"));
  ASSERT_TRUE(Src.save(QString::fromStdString(Jpeg), "jpeg", 100));

  TBitmap B;
  B.LoadFromFile(Png);
  EXPECT_EQ(B.Width(), 6);
  EXPECT_EQ(B.Height(), 4);
  EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(B.Canvas().Pixel(0, 0), clRed);
  EXPECT_EQ(B.Canvas().Pixel(5, 3), clBlue);

  TBitmap J;
  J.LoadFromFile(Jpeg);
  EXPECT_EQ(J.Width(), 6);
  EXPECT_EQ(J.Height(), 4);
  const TColor C = J.Canvas().Pixel(0, 0);  // lossy: near red
  EXPECT_GT(GetRValue(C), 200);
  EXPECT_LT(GetGValue(C), 60);
  EXPECT_LT(GetBValue(C), 60);

  // Damaged and foreign files raise the picture error and leave the bitmap as it was.
  const auto Write = [&](const std::string& Name, const std::string& Bytes) {
    TFileStream F(Name, TFileMode::fmCreate);
    F.WriteBuffer(Bytes.data(), Bytes.size());
  };
  QByteArray PngBytes;
  {
    QBuffer Buf(&PngBytes);
    Buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Src.save(&Buf, "png"));
  }
  // The PNG signature takes 8 bytes and the first chunk 25, so a cut at 30 ends inside that chunk,
  // before any pixel data.
  Write(Base + "/cut.png", PngBytes.left(30).toStdString());
  Write(Base + "/notes.txt", "not a picture at all");
  Write(Base + "/empty.png", "");
  for (const char* Name : {"/cut.png", "/notes.txt", "/empty.png"}) {
    SCOPED_TRACE(Name);
    EXPECT_THROW(B.LoadFromFile(Base + Name), EInvalidGraphic);
    // B still holds the 6 x 4 picture read from the PNG, which is what each failed load must leave
    // behind.
    EXPECT_EQ(B.Width(), 6);
    EXPECT_EQ(B.Canvas().Pixel(5, 3), clBlue);
  }
  for (const char* Name : {"/picture.bmp", "/picture.png", "/cut.png", "/notes.txt", "/empty.png"})
    unlink((Base + Name).c_str());
  // rmdir removes empty directories only, so the five files have to be deleted first.
  rmdir(Dir);
}

TEST(BitmapSize, NegativeAndHugeSizesAreRefusedResizingKeepsPixels) {
  TBitmap B;
  B.SetSize(4, 3);
  B.Canvas().SetPixel(3, 2, clRed);
  EXPECT_THROW(B.SetSize(-1, 5), EInvalidGraphic);
  // 32768 is the longest legal side, so this is one too many.
  EXPECT_THROW(B.SetSize(5, 32769), EInvalidGraphic);
  EXPECT_THROW(B.SetWidth(40000), EInvalidGraphic);
  EXPECT_THROW(B.SetSize(32768, 32768), EInvalidGraphic);  // legal sides, 3 GiB in all
  EXPECT_EQ(B.Width(), 4);
  B.SetSize(6, 5);
  // Growing keeps the old pixels at their coordinates, and the added area is white.
  EXPECT_EQ(B.Canvas().Pixel(3, 2), clRed);
  EXPECT_EQ(B.Canvas().Pixel(5, 4), clWhite);
  B.SetSize(0, 5);
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.Height(), 5);  // an empty bitmap keeps its other side
  EXPECT_EQ(B.Canvas().Pixel(0, 0), clNone);
  B.Canvas().Rectangle(0, 0, 5, 5);  // drawing on nothing is harmless
  TBitmap C;
  C.SetWidth(7);  // one side at a time, as properties are set
  C.SetHeight(4);
  EXPECT_EQ(C.Width(), 7);
  EXPECT_EQ(C.Height(), 4);
  EXPECT_EQ(C.Canvas().Pixel(6, 3), clWhite);
  // An empty bitmap keeps its other side through a file round trip too.
  TBitmap Flat;
  Flat.SetSize(10, 0);
  TMemoryStream M;
  Flat.SaveToStream(M);
  M.SetPosition(0);
  TBitmap Back;
  // Starts at 3 x 3, so both checks below show that the load replaced the old size.
  Back.SetSize(3, 3);
  Back.LoadFromStream(M);
  EXPECT_EQ(Back.Width(), 10);
  EXPECT_EQ(Back.Height(), 0);
}

TEST(BitmapFormat, ConversionsAndAssign) {
  TBitmap A;
  A.SetSize(3, 1);
  A.Canvas().SetPixel(0, 0, RGB(10, 10, 10));
  A.Canvas().SetPixel(1, 0, RGB(250, 0, 0));  // nearest grey: 83 (distance 250^2 + 2*83^2...)
  A.SetPixelFormat(TPixelFormat::pf8bit);
  EXPECT_EQ(A.ScanLine(0)[0], 10);
  A.SetPixelFormat(TPixelFormat::pf24bit);
  // Grey 10 is an exact palette entry, so this pixel comes back unchanged from 8 bits.
  EXPECT_EQ(A.Canvas().Pixel(0, 0), RGB(10, 10, 10));
  TBitmap B;
  B.Assign(A);
  A.Canvas().SetPixel(0, 0, clBlue);  // a copy, not shared pixels
  EXPECT_EQ(B.Canvas().Pixel(0, 0), RGB(10, 10, 10));
  // A palette must have at least one entry and at most 256; both bounds are overstepped here by
  // one.
  EXPECT_THROW(B.SetPalette({}), EInvalidGraphic);
  EXPECT_THROW(B.SetPalette(std::vector<TColor>(257, clRed)), EInvalidGraphic);
}

// A bitmap starts with the 256 greys; a palette set on it, or the greys of another, travel with
// Assign and decide the conversion to 8 bits.
TEST(BitmapPalette, StartsGreyAndTravelsWithAssign) {
  TBitmap Grey;
  const std::vector<TColor> Greys = Grey.Palette();
  ASSERT_EQ(Greys.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Greys[std::size_t(i)], RGB(i, i, i)) << i;

  std::vector<TColor> Own(256, clBlack);
  Own[7] = RGB(250, 0, 0);
  TBitmap A;
  A.SetPalette(Own);
  TBitmap B;
  // A has no pixels yet, so this shows that the palette is copied even from an empty bitmap.
  B.Assign(A);
  EXPECT_EQ(B.Palette(), Own);
  B.SetSize(1, 1);
  B.Canvas().SetPixel(0, 0, RGB(240, 10, 10));
  B.SetPixelFormat(TPixelFormat::pf8bit);
  // Entry 7 is 10 away in each channel, a squared distance of 300; black is at 240^2 + 2 * 10^2 =
  // 57800.
  EXPECT_EQ(B.ScanLine(0)[0], 7);

  A.Assign(Grey);
  EXPECT_EQ(A.Palette(), Greys);
  A.SetSize(1, 1);
  A.Canvas().SetPixel(0, 0, RGB(240, 10, 10));
  A.SetPixelFormat(TPixelFormat::pf8bit);
  // (240 - g)^2 + 2 * (10 - g)^2 is smallest at g = 260 / 3 = 86.7, hence 87.
  EXPECT_EQ(A.ScanLine(0)[0], 87);  // the nearest grey
}

}  // namespace
}  // namespace platform
