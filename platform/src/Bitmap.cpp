// Bitmaps: 24-bit or 8-bit pixels reachable row by row, BMP reading and writing.
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <cstring>

#include "Internal.h"

namespace platform {

// Holds a picture as a QImage of palette indexes or of B, G, R bytes, and converts it between
// sizes, formats, streams and files. Code that replaces the image first ends the painters open on
// it through ReleasePainters, then updates the image and the separately kept W and H together.
// LoadFromFile picks the decoder from the leading bytes: BMP goes to LoadFromStream, PNG and JPEG
// to QImageReader, and a picture with pixels then passes through FromQImage on either way. Sizes
// are checked against the same limits before pixel memory is requested.
const std::vector<TColor>& GreyRamp() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. Entry i is the grey of level i: 0 is black and 255 is white.
  static const std::vector<TColor> Ramp = [] {
    std::vector<TColor> P(256);
    for (int i = 0; i < 256; ++i) P[std::size_t(i)] = RGB(i, i, i);
    return P;
  }();
  return Ramp;
}

namespace {

// Both limits apply together: a picture 32768 wide may be 4096 high, exactly 2^27 pixels, but not
// 4097.
constexpr int MaxSide = 32768;
// Also a bound on the whole picture (384 MiB at 24 bits), so that two legal sides cannot ask
// for gigabytes.
constexpr long long MaxPixels = 1LL << 27;

// The two types order their bytes differently: TColor has red in the lowest byte, QRgb has blue
// there. Pure red 0x0000FF becomes 0xFFFF0000, with the alpha byte set to opaque.
QRgb ToQRgb(TColor C) { return qRgb(GetRValue(C), GetGValue(C), GetBValue(C)); }
TColor FromQRgb(QRgb C) { return RGB(qRed(C), qGreen(C), qBlue(C)); }

QList<QRgb> ColorTable(const std::vector<TColor>& P) {
  QList<QRgb> T;
  T.reserve(qsizetype(P.size()));
  for (TColor C : P) T.push_back(ToQRgb(C));
  return T;
}

// Zero passes, because a bitmap may have an empty side. The side limits are tested before the
// product.
void CheckSize(int W, int H) {
  if (W < 0 || H < 0) {
    throw EInvalidGraphic("Invalid bitmap size " + std::to_string(W) + " x " + std::to_string(H) +
                          ": sizes cannot be negative");
  }
  if (W > MaxSide || H > MaxSide) {
    throw EInvalidGraphic("Invalid bitmap size " + std::to_string(W) + " x " + std::to_string(H) +
                          ": at most " + std::to_string(MaxSide) + " pixels per side");
  }
  if (static_cast<long long>(W) * H > MaxPixels) {
    throw EInvalidGraphic("Invalid bitmap size " + std::to_string(W) + " x " + std::to_string(H) +
                          ": at most " + std::to_string(MaxPixels) + " pixels in all");
  }
}

// A zero side gives a null image, which is not an error; a null image for nonzero sides means the
// allocation failed. New pixels start white in both formats.
QImage NewImage(int W, int H, bool Indexed, const std::vector<TColor>& Palette) {
  if (W == 0 || H == 0) return {};
  QImage Img(W, H, Indexed ? QImage::Format_Indexed8 : QImage::Format_BGR888);
  if (Img.isNull()) {
    throw EInvalidGraphic("Not enough memory for a " + std::to_string(W) + " x " +
                          std::to_string(H) + " bitmap");
  }
  if (Indexed) {
    Img.setColorTable(ColorTable(Palette));
    // An indexed image is filled with an index, not a colour: the entry closest to white, which is
    // 255 in the grey ramp.
    Img.fill(uint(NearestIndex(Palette, clWhite)));
  } else {
    std::memset(Img.bits(), 0xFF, std::size_t(Img.sizeInBytes()));  // every byte: white
  }
  return Img;
}

// 8-bit pixels to 24-bit rows through the palette, and back to the nearest entry.
QImage IndexedToBgr(const QImage& Src, const std::vector<TColor>& Palette) {
  QImage Out(Src.width(), Src.height(), QImage::Format_BGR888);
  // A null source gives a null result and skips the loop; a null result from real pixels is a
  // failed allocation.
  if (Out.isNull() && !Src.isNull())
    throw EInvalidGraphic("Not enough memory to convert the bitmap");
  for (int y = 0; y < Src.height(); ++y) {
    const uchar* S = Src.constScanLine(y);
    uchar* D = Out.scanLine(y);
    for (int x = 0; x < Src.width(); ++x) {
      // The index byte can be 0 to 255 and is not checked here, so the palette must have 256
      // entries. SetPalette and FromQImage pad theirs to that length for this reason.
      const TColor C = Palette[S[x]];
      D[3 * x] = uchar(GetBValue(C));
      D[3 * x + 1] = uchar(GetGValue(C));
      D[3 * x + 2] = uchar(GetRValue(C));
    }
  }
  return Out;
}

// This loses colour: a pixel whose colour is not in the palette takes the closest entry, and
// converting back gives that entry's colour. Each pixel costs up to 256 comparisons.
QImage BgrToIndexed(const QImage& Src, const std::vector<TColor>& Palette) {
  QImage Out(Src.width(), Src.height(), QImage::Format_Indexed8);
  if (Out.isNull() && !Src.isNull())
    throw EInvalidGraphic("Not enough memory to convert the bitmap");
  Out.setColorTable(ColorTable(Palette));
  for (int y = 0; y < Src.height(); ++y) {
    const uchar* S = Src.constScanLine(y);
    uchar* D = Out.scanLine(y);
    for (int x = 0; x < Src.width(); ++x) {
      D[x] = uchar(NearestIndex(Palette, RGB(S[3 * x + 2], S[3 * x + 1], S[3 * x])));
    }
  }
  return Out;
}

// Assembled byte by byte, so neither the host's byte order nor alignment matters: 36 00 00 00 in
// hex reads as 54. The caller must already have four bytes at At.
std::uint32_t LE32(const std::vector<std::uint8_t>& D, std::size_t At) {
  return std::uint32_t(D[At]) | std::uint32_t(D[At + 1]) << 8 | std::uint32_t(D[At + 2]) << 16 |
         std::uint32_t(D[At + 3]) << 24;
}
std::uint16_t LE16(const std::vector<std::uint8_t>& D, std::size_t At) {
  return std::uint16_t(D[At] | D[At + 1] << 8);
}

}  // namespace

// Compares squared distances in R, G, B, at most 3 * 255 * 255 = 195075. With black and white as
// the palette, RGB(100, 100, 100) is 30000 from black and 72075 from white, so index 0 wins. The
// strict comparison gives ties and duplicate entries to the lowest index; an empty palette also
// gives 0.
int NearestIndex(const std::vector<TColor>& Palette, TColor C) {
  const int R = GetRValue(C), G = GetGValue(C), B = GetBValue(C);
  int Best = 0;
  int BestD = INT32_MAX;
  for (std::size_t i = 0; i < Palette.size(); ++i) {
    const TColor P = Palette[i];
    const int DR = GetRValue(P) - R, DG = GetGValue(P) - G, DB = GetBValue(P) - B;
    const int D = DR * DR + DG * DG + DB * DB;
    if (D < BestD) {
      BestD = D;
      Best = int(i);
      if (D == 0) break;
    }
  }
  return Best;
}

// TextOut leaves its QPainter open between calls and recognises the image by its address. That
// address stays the same when Image is assigned new pixels, so the painters must be ended here
// before the assignment.
void TBitmap::Impl::ReleasePainters() {
  for (TCanvas* C : Canvases) C->impl().ReleasePainter();
}

// ---------------------------------------------------------------------------------------------
// TBitmap - size, format, rows
// ---------------------------------------------------------------------------------------------

TBitmap::TBitmap() : FImpl(std::make_unique<Impl>()) {}

TBitmap::~TBitmap() {
  // The bitmap's own canvas goes first: its destructor takes it off the Canvases list, so the loop
  // below does not meet a destroyed canvas.
  FCanvas.reset();
  // A canvas made on this bitmap by hand outlives it harmlessly: it draws nowhere.
  for (TCanvas* C : FImpl->Canvases) {
    C->impl().ReleasePainter();
    // With no target, later drawing calls on that canvas stop early, and its destructor does not
    // reach for the list of a bitmap that is gone.
    C->impl().Target = nullptr;
  }
}

int TBitmap::Width() const { return FImpl->W; }
int TBitmap::Height() const { return FImpl->H; }
void TBitmap::SetWidth(int V) { SetSize(V, Height()); }
void TBitmap::SetHeight(int V) { SetSize(Width(), V); }

// Keeps the top left part common to both sizes and leaves new area white: going from 10 x 10 to 20
// x 5 copies ten pixels in each of five rows. The new image is complete before anything changes,
// so a refused size or failed allocation leaves the bitmap as it was.
void TBitmap::SetSize(int W, int H) {
  CheckSize(W, H);
  if (W == Width() && H == Height()) return;
  QImage Img = NewImage(W, H, FFormat == TPixelFormat::pf8bit, FImpl->Palette());
  const QImage& Old = FImpl->Image;
  const int CW = std::min(W, Old.width()), CH = Img.isNull() ? 0 : std::min(H, Old.height());
  // Rows are copied one at a time because QImage pads them to four bytes: five 24-bit pixels take
  // 15 bytes in a 16-byte row, so the row lengths of the two images differ.
  const int BPP = FFormat == TPixelFormat::pf8bit ? 1 : 3;
  for (int y = 0; y < CH; ++y)
    std::memcpy(Img.scanLine(y), Old.constScanLine(y), std::size_t(CW * BPP));
  FImpl->ReleasePainters();
  FImpl->Image = std::move(Img);
  // Stored apart from the image, since a 0 x 5 bitmap has a null image that would report 0 x 0.
  FImpl->W = W;
  FImpl->H = H;
}

// Pixels are converted just when the change crosses between 8-bit and the other formats. On an
// empty bitmap the value is simply recorded, and SetSize later uses it to choose the kind of
// image.
void TBitmap::SetPixelFormat(TPixelFormat V) {
  const bool WasIndexed = FFormat == TPixelFormat::pf8bit, Indexed = V == TPixelFormat::pf8bit;
  if (WasIndexed != Indexed && !FImpl->Image.isNull()) {
    QImage Img = Indexed ? BgrToIndexed(FImpl->Image, FImpl->Palette())
                         : IndexedToBgr(FImpl->Image, FImpl->Palette());
    FImpl->ReleasePainters();
    FImpl->Image = std::move(Img);
  }
  FFormat = V;
}

Byte* TBitmap::ScanLine(int Y) {
  if (Y < 0 || Y >= Height() || Empty()) {
    throw EInvalidGraphic("Scan line index " + std::to_string(Y) + " out of range (" +
                          std::to_string(Width()) + " x " + std::to_string(Height()) + " bitmap)");
  }
  // The pointer is good until the image is replaced, for example by SetSize, Assign or a format
  // conversion. A row holds one index byte per pixel at 8 bits, else three bytes in the order B,
  // G, R.
  return FImpl->Image.scanLine(Y);
}

const Byte* TBitmap::ScanLine(int Y) const {
  if (Y < 0 || Y >= Height() || Empty()) {
    throw EInvalidGraphic("Scan line index " + std::to_string(Y) + " out of range (" +
                          std::to_string(Width()) + " x " + std::to_string(Height()) + " bitmap)");
  }
  return FImpl->Image.constScanLine(Y);
}

std::vector<TColor> TBitmap::Palette() const { return FImpl->Palette(); }

// Pixel indexes stay as they are, so an 8-bit picture changes its colours at once. Missing entries
// become black: 16 colours given leave entries 16 to 255 black.
void TBitmap::SetPalette(const std::vector<TColor>& Colors) {
  if (Colors.empty() || Colors.size() > 256) {
    throw EInvalidGraphic("A palette has 1 to 256 colours, not " + std::to_string(Colors.size()));
  }
  std::vector<TColor> P(256, clBlack);
  // The top byte is cleared so that entries compare equal to colours made by RGB, as the canvas
  // does when it looks for untouched pixels.
  for (std::size_t i = 0; i < Colors.size(); ++i) P[i] = Colors[i] & 0xFFFFFF;
  FImpl->OwnPalette = std::move(P);
  // The image has its own copy of the colours, which conversions by Qt and the BMP writer use. It
  // must follow OwnPalette, or saved pictures would differ from drawn ones.
  if (FImpl->Indexed()) FImpl->Image.setColorTable(ColorTable(FImpl->OwnPalette));
}

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(*this);
  return *FCanvas;
}

// A fixed colour wins; otherwise the first pixel of the bottom row decides, so the answer can
// change as the bitmap is drawn on. An empty bitmap has no such pixel and gives clNone.
TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == TTransparentMode::tmFixed && FTransparentColor != clNone) {
    return ColorToRGB(FTransparentColor);
  }
  if (Empty()) return clNone;
  const QImage& I = FImpl->Image;
  const uchar* Row = I.constScanLine(I.height() - 1);
  if (FImpl->Indexed()) return FImpl->Palette()[Row[0]];
  return RGB(Row[2], Row[1], Row[0]);
}

void TBitmap::SetTransparentColor(TColor V) {
  FTransparentColor = V;
  FTransparentMode =
      (V == clDefault || V == clNone) ? TTransparentMode::tmAuto : TTransparentMode::tmFixed;
}

void TBitmap::Assign(const TPersistent& Source) {
  const auto* B = dynamic_cast<const TBitmap*>(&Source);
  if (B == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (B == this) return;
  QImage Img = B->FImpl->Image.copy();  // a deep copy: pixels are never shared with a painter
  // Checked before the first member is changed, so a failed copy leaves this bitmap intact.
  if (Img.isNull() && !B->FImpl->Image.isNull())
    throw EInvalidGraphic("Not enough memory to copy the bitmap");
  FImpl->ReleasePainters();
  FImpl->Image = std::move(Img);
  FImpl->W = B->FImpl->W;
  FImpl->H = B->FImpl->H;
  FImpl->OwnPalette = B->FImpl->OwnPalette;
  FFormat = B->FFormat;
  FTransparent = B->FTransparent;
  FTransparentMode = B->FTransparentMode;
  FTransparentColor = B->FTransparentColor;
}

// Neither stored format is RGB32, so the conversion yields separate pixels and the caller may
// change them freely. Indexed pixels are looked up in the image's colour table.
QImage ToQImage(const TBitmap& Bitmap) {
  const QImage& Image = Bitmap.impl().Image;
  if (Image.isNull()) return {};
  return Image.convertToFormat(QImage::Format_RGB32);
}

void FromQImage(TBitmap& Bitmap, const QImage& Image) {
  CheckSize(Image.width(), Image.height());
  TBitmap::Impl& Pixels = Bitmap.impl();
  QImage Img;
  TPixelFormat Format = TPixelFormat::pf24bit;
  // Starts from the bitmap's present palette, which therefore survives when the new picture is not
  // an indexed one.
  std::vector<TColor> Palette = Pixels.OwnPalette;
  if (Image.isNull()) {
    // A null picture makes the bitmap 0 x 0 but keeps its pixel format.
    Format = Bitmap.PixelFormat();
  } else if (Image.format() == QImage::Format_Indexed8 || Image.format() == QImage::Format_Mono ||
             Image.format() == QImage::Format_MonoLSB) {
    Img = Image.convertToFormat(QImage::Format_Indexed8);
    const QList<QRgb> T = Img.colorTable();
    Palette.assign(256, clBlack);
    for (qsizetype i = 0; i < T.size() && i < 256; ++i) Palette[std::size_t(i)] = FromQRgb(T[i]);
    // The table is widened to 256 entries to match the palette: a two-colour picture keeps indexes
    // 0 and 1 and gains 254 black entries.
    Img.setColorTable(ColorTable(Palette));
    Format = TPixelFormat::pf8bit;
  } else {
    Img = Image.convertToFormat(QImage::Format_BGR888);
  }
  if (Img.isNull() && !Image.isNull())
    throw EInvalidGraphic("Not enough memory to convert the picture");
  Pixels.ReleasePainters();
  Pixels.Image = std::move(Img);
  Pixels.W = Image.width();
  Pixels.H = Image.height();
  Pixels.OwnPalette = std::move(Palette);
  TBitmap::Impl::SetFormat(Bitmap, Format);
}

// ---------------------------------------------------------------------------------------------
// TBitmap - BMP layout
// ---------------------------------------------------------------------------------------------

// The header is checked here, before any pixel is decoded, so that each kind of damage gets
// its own message, and only the bytes the bitmap declares are taken from the stream (a bitmap
// is often embedded in a larger stream).
void TBitmap::LoadFromStream(TStream& Stream) {
  // Collects the bitmap from its first byte on, so positions in Data equal the offsets that the
  // format defines.
  std::vector<std::uint8_t> Data;
  auto Take = [&](std::size_t N) {
    const std::size_t Old = Data.size();
    Data.resize(Old + N);
    const std::size_t Got = Stream.Read(Data.data() + Old, N);
    // A short read counts as the end of the data. If a stream holds 30 bytes, the first 18 arrive,
    // the next request for 36 gets 12, and the message reports 30.
    if (Got != N) {
      throw EInvalidGraphic("Bitmap data is truncated: the stream ended after " +
                            std::to_string(Old + Got) + " of the bitmap's bytes");
    }
  };
  auto Bad = [](const std::string& Why) { return EInvalidGraphic("Invalid bitmap: " + Why); };

  // The 14-byte file header and the size field of the next header: just enough to learn how much
  // header follows.
  Take(18);
  if (Data[0] != 'B' || Data[1] != 'M') throw Bad("the data does not start with \"BM\"");
  const std::uint32_t OffBits = LE32(Data, 10);
  const std::uint32_t HeaderSize = LE32(Data, 14);
  if (HeaderSize != 12 && HeaderSize != 40 && HeaderSize != 52 && HeaderSize != 56 &&
      HeaderSize != 108 && HeaderSize != 124) {
    throw Bad("unsupported header size " + std::to_string(HeaderSize));
  }
  // The size counts its own four bytes, which are already read: a 40-byte header needs 36 more, 54
  // in total.
  Take(HeaderSize - 4);
  // Wide enough that negating the lowest 32-bit height and multiplying the two sides cannot
  // overflow. A negative height means that the rows are stored top-down.
  long long W, H;
  int Planes, Bits;
  std::uint32_t Compression = 0, SizeImage = 0, ClrUsed = 0;
  if (HeaderSize == 12) {
    W = LE16(Data, 18);
    H = std::int16_t(LE16(Data, 20));
    Planes = LE16(Data, 22);
    Bits = LE16(Data, 24);
  } else {
    W = std::int32_t(LE32(Data, 18));
    H = std::int32_t(LE32(Data, 22));
    Planes = LE16(Data, 26);
    Bits = LE16(Data, 28);
    Compression = LE32(Data, 30);
    SizeImage = LE32(Data, 34);
    ClrUsed = LE32(Data, 46);
  }
  // Both the file size and the pixel offset must be 54, which leaves no room for a palette or
  // pixels.
  const bool HeaderOnly = LE32(Data, 2) == 54 && OffBits == 54;
  if ((W == 0 || H == 0) && HeaderOnly && W >= 0 && W <= MaxSide && H >= -MaxSide && H <= MaxSide) {
    // An empty bitmap, exactly as SaveToStream writes one (a header and no pixels): it keeps
    // the side that is not zero. A zero side with pixel data is a damaged file.
    FImpl->ReleasePainters();
    FImpl->Image = QImage();
    FImpl->W = int(W);
    FImpl->H = int(H < 0 ? -H : H);
    FFormat = Bits == 8 ? TPixelFormat::pf8bit : TPixelFormat::pf24bit;
    return;
  }
  const long long AbsH = H < 0 ? -H : H;
  if (W <= 0 || W > MaxSide) throw Bad("width " + std::to_string(W) + " is out of range");
  if (H == 0 || AbsH > MaxSide) throw Bad("height " + std::to_string(H) + " is out of range");
  if (W * AbsH > MaxPixels)
    throw Bad("the picture is larger than " + std::to_string(MaxPixels) + " pixels");
  if (Planes != 1) throw Bad(std::to_string(Planes) + " colour planes");
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32) {
    throw Bad("unsupported bit count " + std::to_string(Bits));
  }
  const bool Rle = Compression == 1 || Compression == 2;
  // Compression 1 goes with 8 bits, 2 with 4 bits and 3 with 16 or 32 bits; 0 goes with each
  // accepted bit count.
  if (Compression > 3 || (Compression == 1 && Bits != 8) || (Compression == 2 && Bits != 4) ||
      (Compression == 3 && Bits != 16 && Bits != 32)) {
    throw Bad("unsupported compression " + std::to_string(Compression) + " for " +
              std::to_string(Bits) + " bits per pixel");
  }
  if (Rle && H < 0) throw Bad("a compressed bitmap cannot be stored top-down");
  std::uint64_t Colors = 0;
  if (Bits <= 8) {
    if (ClrUsed > (1u << Bits))
      throw Bad(std::to_string(ClrUsed) + " palette colours for " + std::to_string(Bits) + " bits");
    // A count of zero stands for the full palette, so 4 bits give 16 colours.
    Colors = ClrUsed != 0 ? ClrUsed : (1u << Bits);
  }
  // The earliest place where pixels may start. A 40-byte header gives 54 without a palette and 54
  // + 256 * 4 = 1078 with a full 8-bit one. Palette entries after the 12-byte header take three
  // bytes, and compression 3 puts three 4-byte masks after a 40-byte header.
  const std::uint64_t HeaderEnd = 14 + std::uint64_t(HeaderSize) +
                                  (Compression == 3 && HeaderSize == 40 ? 12 : 0) +
                                  Colors * (HeaderSize == 12 ? 3 : 4);
  if (OffBits < HeaderEnd)
    throw Bad("the pixel data offset " + std::to_string(OffBits) + " points into the header");
  // The check above guarantees that this unsigned difference does not wrap. The cap limits how
  // much filler before the pixels is read.
  if (OffBits - HeaderEnd > (16u << 20))
    throw Bad("the pixel data offset " + std::to_string(OffBits) + " is too large");
  std::uint64_t PixelBytes;
  if (Rle) {
    if (SizeImage == 0) throw Bad("a compressed bitmap without its data size");
    if (SizeImage > (256u << 20))
      throw Bad("compressed data of " + std::to_string(SizeImage) + " bytes");
    PixelBytes = SizeImage;
  } else {
    // Rows are rounded up to whole 32-bit words: five pixels of 24 bits are 120 bits, so (120 +
    // 31) / 32 = 4 words, or 16 bytes.
    PixelBytes = ((std::uint64_t(W) * std::uint64_t(Bits) + 31) / 32) * 4 * std::uint64_t(AbsH);
  }
  // Read the rest in slices, so that memory grows only with bytes that really arrive.
  std::uint64_t Left = OffBits + PixelBytes - Data.size();
  // Left cannot have wrapped: the pixel offset is at least HeaderEnd, which is no less than the
  // bytes read so far.
  while (Left > 0) {
    const auto Slice = std::size_t(std::min<std::uint64_t>(Left, 1u << 20));
    Take(Slice);
    Left -= Slice;
  }

  // Bytes refers to Data without copying it, so Data must stay unchanged until the decoder is
  // done.
  QByteArray Bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size()));
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer, "bmp");
  QImage Img;
  if (!Reader.read(&Img) || Img.isNull()) {
    throw Bad("the pixels cannot be decoded (" + Reader.errorString().toStdString() + ")");
  }
  if (Img.width() != W || Img.height() != AbsH) throw Bad("the decoder returned another size");
  // Pictures of 1 and 4 bits also end up as 8-bit bitmaps; those of 16 and 32 bits become 24-bit
  // ones.
  FromQImage(*this, Bits <= 8 ? Img.convertToFormat(QImage::Format_Indexed8) : Img);
}

void TBitmap::SaveToStream(TStream& Stream) const {
  if (Empty()) {
    // No codec writes an empty picture; this header reads back as an empty bitmap.
    std::uint8_t H[54] = {'B', 'M', 54, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40};
    // Writes the lowest byte first on every host, the order in which LE32 reads it back.
    const auto Put32 = [&H](int At, std::uint32_t V) {
      for (int i = 0; i < 4; ++i) H[At + i] = std::uint8_t(V >> (8 * i));
    };
    Put32(18, std::uint32_t(Width()));
    Put32(22, std::uint32_t(Height()));
    H[26] = 1;
    H[28] = FFormat == TPixelFormat::pf8bit ? 8 : 24;
    Stream.WriteBuffer(H, sizeof(H));
    return;
  }
  QImage Out = FImpl->Indexed() ? FImpl->Image : FImpl->Image.convertToFormat(QImage::Format_RGB32);
  // The picture is encoded in memory first, so a failure of the encoder leaves the stream
  // untouched.
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter Writer(&Buffer, "bmp");
  if (!Writer.write(Out))
    throw EWriteError("Cannot write the bitmap: " + Writer.errorString().toStdString());
  Stream.WriteBuffer(Bytes.constData(), std::size_t(Bytes.size()));
}

namespace {

// A compressed picture file is read whole before decoding; beyond this size it is refused.
constexpr std::int64_t MaxPictureFileBytes = 256LL << 20;

// The reader that a file's first bytes call for: nullptr for BMP (our own codec) and for
// anything that is no picture we read.
const char* CompressedFormat(const Byte* Head, std::size_t N) {
  // The length tests matter for tiny files: bytes of Head that were not read are zero and must not
  // take part in the match.
  static constexpr Byte Png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (N >= 8 && std::memcmp(Head, Png, 8) == 0) return "png";
  if (N >= 3 && Head[0] == 0xFF && Head[1] == 0xD8 && Head[2] == 0xFF) return "jpeg";
  return nullptr;
}

}  // namespace

void TBitmap::LoadFromFile(const String& FileName) {
  TFileStream F(FileName, TFileMode::fmOpenRead);
  Byte Head[8] = {};
  const std::size_t N = F.Read(Head, sizeof Head);
  // The bytes just examined belong to the picture, so both decoders have to start again from the
  // beginning.
  F.SetPosition(0);
  if (N >= 2 && Head[0] == 'B' && Head[1] == 'M') {
    LoadFromStream(F);
    return;
  }
  const char* Format = CompressedFormat(Head, N);
  if (!Format) throw EInvalidGraphic("\"" + FileName + "\" is not a BMP, PNG or JPEG picture");
  const std::int64_t Size = F.Size();
  if (Size > MaxPictureFileBytes) {
    throw EInvalidGraphic("\"" + FileName + "\" is larger than " +
                          std::to_string(MaxPictureFileBytes >> 20) + " MiB");
  }
  QByteArray Bytes(qsizetype(Size), Qt::Uninitialized);
  F.ReadBuffer(Bytes.data(), std::size_t(Size));
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer, Format);
  // The size in the file's header is checked before any pixel is decoded.
  const QSize Declared = Reader.size();
  // If the reader cannot tell the size beforehand, the picture is decoded first and the same check
  // in FromQImage then applies.
  if (Declared.isValid()) CheckSize(Declared.width(), Declared.height());
  QImage Img;
  if (!Reader.read(&Img) || Img.isNull()) {
    throw EInvalidGraphic("\"" + FileName + "\" cannot be decoded (" +
                          Reader.errorString().toStdString() + ")");
  }
  // Alpha is dropped: the bitmap holds opaque 24-bit or 8-bit pixels.
  if (Img.hasAlphaChannel()) Img = Img.convertToFormat(QImage::Format_RGB32);
  // An indexed picture arrives as an 8-bit bitmap with its own colours, others as 24-bit.
  FromQImage(*this, Img);
}

void TBitmap::SaveToFile(const String& FileName) const {
  TFileStream F(FileName, TFileMode::fmCreate);
  SaveToStream(F);
}

}  // namespace platform
