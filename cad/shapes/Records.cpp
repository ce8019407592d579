// The shape record: the encodings, the base record and every kind's extension, read into a
// staging record, checked, and only then applied to the shape.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "cad/ShapeKinds.h"
#include "cad/Surface.h"
#include "shapes/RecordsPriv.h"

namespace cad {
namespace detail {

// =============================================================================================
// Versions
// =============================================================================================

std::optional<TRecordVersion> ParseRecordVersion(const String& Name) {
  // The position in RecordVersionNames becomes the enumerator value, so that table and
  // TRecordVersion must keep the same order. The match is exact, case included.
  for (std::size_t i = 0; i < RecordVersionNames.size(); ++i)
    if (Name == RecordVersionNames[i]) return TRecordVersion(i);
  // An unknown name is not an error here; VersionOf turns the empty result into an EReadError.
  return std::nullopt;
}

// =============================================================================================
// 80-bit extended values
// =============================================================================================

Extended DecodeExtended(const std::uint8_t Bytes[10]) {
  // The ten bytes are little-endian: eight of significand with an explicit integer bit, then
  // fifteen bits of exponent with the sign on top. For 1.0 the significand is 2^63 and the
  // exponent 16383, so the scaling below gives 2^63 * 2^(16383 - 16383 - 63) = 1.
  std::uint64_t Mantissa = 0;
  for (int i = 7; i >= 0; --i) Mantissa = (Mantissa << 8) | Bytes[i];
  const unsigned SignExp = unsigned(Bytes[8]) | (unsigned(Bytes[9]) << 8);
  const bool Negative = (SignExp & 0x8000u) != 0;
  const int Exp = int(SignExp & 0x7FFFu);
  Extended V;
  if (Exp == 0x7FFF) {
    // The fraction below the integer bit tells infinity from NaN.
    V = (Mantissa << 1) == 0 ? std::numeric_limits<Extended>::infinity()
                             : std::numeric_limits<Extended>::quiet_NaN();
  } else {
    // value = significand * 2^(e - bias - 63); denormals use the exponent of e = 1. A 64-bit
    // significand fits a long double exactly, and ldexpl scales without rounding.
    V = std::ldexp(Extended(Mantissa), (Exp == 0 ? 1 : Exp) - 16383 - 63);
  }
  // The sign is applied last, so a zero significand with the sign bit set comes back as negative
  // zero.
  return Negative ? -V : V;
}

// The inverse of DecodeExtended. Zero matches none of the branches and leaves significand and
// exponent at 0, with only the sign bit carried over.
void EncodeExtended(Extended V, std::uint8_t Bytes[10]) {
  std::uint64_t Mantissa = 0;
  unsigned SignExp = std::signbit(V) ? 0x8000u : 0u;
  const Extended A = std::fabs(V);
  if (std::isnan(V)) {
    SignExp |= 0x7FFFu;
    // The integer bit plus the top fraction bit make a quiet NaN. The fraction must not be 0, or
    // DecodeExtended would read the value as infinity.
    Mantissa = 0xC000000000000000ull;
  } else if (std::isinf(V)) {
    SignExp |= 0x7FFFu;
    // Only the integer bit is set, so the fraction is 0 and the value decodes as infinity.
    Mantissa = 0x8000000000000000ull;
  } else if (A != 0) {
    int E = 0;
    const Extended F = std::frexp(A, &E);  // A = F * 2^E, 0.5 <= F < 1
    // frexp yields a fraction in [0.5, 1) while the format counts from [1, 2), hence the minus
    // one. For 1.0, F = 0.5 and E = 1, so Biased is 16383 and the significand 0.5 * 2^64 = 2^63.
    int Biased = E - 1 + 16383;
    if (Biased <= 0) {
      // Too small for a normal exponent: the significand is scaled for exponent 1 but stored with
      // exponent 0, which is how DecodeExtended reads denormals.
      Mantissa = std::uint64_t(std::ldexp(A, 16383 + 63 - 1));
      Biased = 0;
    } else {
      Mantissa = std::uint64_t(std::ldexp(F, 64));
    }
    SignExp |= unsigned(Biased);
  }
  for (int i = 0; i < 8; ++i) Bytes[i] = std::uint8_t(Mantissa >> (8 * i));
  Bytes[8] = std::uint8_t(SignExp);
  Bytes[9] = std::uint8_t(SignExp >> 8);
}

// =============================================================================================
// TRecordReader
// =============================================================================================

namespace {

// Used for values that are present but not acceptable. Data that ends too early is reported as a
// stream read error instead, so the two cases can be told apart by their text.
[[noreturn]] void Refuse(const String& Why) { throw EReadError("Invalid shape record: " + Why); }

}  // namespace

// The budget is measured once, from the current position to the end of the stream, and counts down
// in Raw. Bytes taken from the stream by other means while the reader lives would make it wrong. A
// position past the end gives a budget of 0.
TRecordReader::TRecordReader(TStream& Stream, TRecordVersion Version)
    : FStream(Stream), FVersion(Version) {
  const std::int64_t Pos = Stream.Position();
  FRemaining = std::max<std::int64_t>(0, Stream.Size() - Pos);
}

// Every read of the record goes through here. The budget is checked before the stream is touched,
// so a refused read consumes nothing.
void TRecordReader::Raw(void* Buffer, std::size_t Count) {
  if (std::int64_t(Count) > FRemaining) {
    throw EReadError("Stream read error: the shape record ends early (" + std::to_string(Count) +
                     " bytes asked, " + std::to_string(FRemaining) + " left)");
  }
  FStream.ReadBuffer(Buffer, Count);
  // Lowered only after ReadBuffer has returned, so a read that throws leaves the budget as it was.
  FRemaining -= std::int64_t(Count);
}

// Reads and discards instead of seeking, so that skipped bytes are checked against the budget too.
// Twenty bytes, for instance, go as 16 and then 4.
void TRecordReader::Skip(std::size_t Count) {
  std::uint8_t Buf[16];
  while (Count > 0) {
    const std::size_t N = std::min(Count, sizeof(Buf));
    Raw(Buf, N);
    Count -= N;
  }
}

std::int32_t TRecordReader::Int32() {
  std::uint8_t B[4];
  Raw(B, 4);
  // Built byte by byte in unsigned arithmetic, so the result does not depend on the host's byte
  // order and no shift reaches a sign bit.
  return std::int32_t(std::uint32_t(B[0]) | (std::uint32_t(B[1]) << 8) |
                      (std::uint32_t(B[2]) << 16) | (std::uint32_t(B[3]) << 24));
}

Byte TRecordReader::UInt8() {
  Byte B = 0;
  Raw(&B, 1);
  return B;
}

// Stricter than a plain byte test: 2 or more is refused instead of being taken for true, which
// catches a record that is read out of step.
bool TRecordReader::Bool(const char* What) { return Enum(2, What) != 0; }

// Count is the number of accepted values, so Count itself is already out of range. The callers
// later cast the byte to an enum without another check.
Byte TRecordReader::Enum(int Count, const char* What) {
  const Byte B = UInt8();
  if (B >= Count)
    Refuse(String(What) + " " + std::to_string(B) + " is out of range 0.." +
           std::to_string(Count - 1));
  return B;
}

Single TRecordReader::SingleValue(const char* What) {
  const std::uint32_t Bits = std::uint32_t(Int32());
  Single V;
  std::memcpy(&V, &Bits, 4);
  // Infinities and NaN are refused here, so no coordinate or angle in the staging record can carry
  // them into the geometry.
  if (!std::isfinite(V)) Refuse(String(What) + " is not a finite number");
  return V;
}

// The width on disk depends on the version: four bytes from XP6 on, ten before. Calling it for a
// value that is always stored as a single would put every later field of an old record out of
// step.
Single TRecordReader::Real(const char* What) {
  if (From(TRecordVersion::XP6)) return SingleValue(What);
  std::uint8_t B[10];
  Raw(B, 10);
  const Extended X = DecodeExtended(B);
  // The range is tested before the narrowing, because converting a value beyond the range of
  // Single is undefined. An extended value can be finite and still far too large, such as 1e100.
  if (!std::isfinite(X) || std::fabs(X) > Extended(std::numeric_limits<Single>::max()))
    Refuse(String(What) + " is not a finite number within the single range");
  return Single(X);
}

// Checks a count before the caller allocates for it. MinItemBytes is the least one item can take:
// 1000 points of 20 bytes need 20000 bytes left, or the record is refused at once. With
// MinItemBytes 0 this test passes for any count, and only Cap limits it.
std::int32_t TRecordReader::Count(const char* What, std::size_t MinItemBytes, std::int32_t Cap) {
  const std::int32_t N = Int32();
  if (N < 0) Refuse(String("negative count of ") + What);
  if (N > Cap) Refuse(String("count of ") + What + " " + std::to_string(N) + " is above the cap");
  // Widened to 64 bits before multiplying, as a large count times the item size would overflow 32
  // bits.
  if (std::int64_t(N) * std::int64_t(MinItemBytes) > FRemaining) {
    throw EReadError(String("Stream read error: ") + std::to_string(N) + " " + What +
                     " need more bytes than the record has left");
  }
  return N;
}

String TRecordReader::Str(const char* What) {
  const std::int32_t L = Int32();
  if (L < 0) Refuse(String("negative length of ") + What);
  // The record holds at most 255 bytes of a text; longer lengths keep only L mod 256 bytes.
  const std::size_t N = std::size_t(L % 256);
  // A length of 300 reads 44 bytes, and 256 reads none. The text can therefore never ask for more
  // than 255 bytes, whatever length is stored.
  String S(N, '\0');
  Raw(S.data(), N);
  return S;
}

// Returns null for a block of size 0 and also for a block that is dropped; only the second raises
// BitmapsDropped. A dropped block has been read in full, so the next field still starts at the
// right place. A bad size throws instead.
std::unique_ptr<TBitmap> TRecordReader::Bitmap(const char* What) {
  std::uint8_t B[8];
  Raw(B, 8);
  std::uint64_t U = 0;
  for (int i = 7; i >= 0; --i) U = (U << 8) | B[i];
  const auto Size = std::int64_t(U);
  if (Size < 0) Refuse(String("negative size of ") + What);
  if (Size == 0) return nullptr;
  if (Size > MaxBitmapBlock) Refuse(String(What) + " is larger than the largest bitmap");
  // Tested before the buffer is sized, so a false size cannot cause an allocation larger than the
  // data that is really there.
  if (Size > FRemaining) {
    throw EReadError(String("Stream read error: ") + What + " of " + std::to_string(Size) +
                     " bytes runs past the end of the record");
  }
  TMemoryStream Block;
  Block.SetSize(Size);
  Raw(Block.Memory(), std::size_t(Size));
  // A picture far larger than its bytes (run-length data) must not make the decoder allocate
  // without bound: the pixels may take a bounded multiple of the block.
  if (Size >= 26) {
    // The offsets are those of a BMP file: a file header of 14 bytes, then the info header, which
    // begins with its own size. 26 bytes are enough to reach the end of both sides in either
    // header form.
    const std::uint8_t* M = Block.Memory();
    const auto LE32 = [M](int At) {
      return std::uint32_t(M[At]) | (std::uint32_t(M[At + 1]) << 8) |
             (std::uint32_t(M[At + 2]) << 16) | (std::uint32_t(M[At + 3]) << 24);
    };
    const std::uint32_t HeaderSize = LE32(14);
    std::int64_t W = 0, H = 0;
    // The 12-byte core header stores the sides as 16-bit values; the later headers store them as
    // 32-bit values at offsets 18 and 22.
    if (HeaderSize == 12) {
      W = std::int64_t(std::uint16_t(M[18] | (M[19] << 8)));
      // The height is taken as signed, since a negative one marks rows stored from the top down.
      // The product below uses absolute values.
      H = std::int64_t(std::int16_t(std::uint16_t(M[20] | (M[21] << 8))));
    } else if (Size >= 26) {
      W = std::int32_t(LE32(18));
      H = std::int32_t(LE32(22));
    }
    // Both sides fit 32 bits, so their product fits 64; the bound is divided, not multiplied.
    const std::int64_t Pixels = std::abs(W) * std::abs(H);
    // The bound works out at four bytes a pixel: 64 times the block plus 16 MiB. A block of 1 MiB
    // may thus hold up to (64 + 16) MiB / 4, about 21 million pixels. The fixed part lets small
    // blocks describe ordinary pictures.
    if (Pixels > (64 * Size + (std::int64_t(16) << 20)) / 4) {
      ++BitmapsDropped;
      return nullptr;
    }
  }
  auto Bmp = std::make_unique<TBitmap>();
  try {
    Bmp->LoadFromStream(Block);
  } catch (const Exception&) {
    ++BitmapsDropped;  // a complete block that does not decode: no bitmap, and the caller hears
    return nullptr;
  }
  return Bmp;
}

// =============================================================================================
// TRecordWriter
// =============================================================================================

std::size_t StoredTextLength(const String& Text) {
  // The limit matches TRecordReader::Str, which takes lengths modulo 256: a stored length of 256
  // would be read back as an empty text.
  if (Text.size() <= 255) return Text.size();
  std::size_t N = 255;
  // Step back over continuation bytes (10xxxxxx) so that no character is cut in two.
  while (N > 0 && (std::uint8_t(Text[N]) & 0xC0u) == 0x80u) --N;
  // With a two-byte character at offsets 254 and 255, Text[255] is a continuation byte, so the
  // loop steps to 254, finds the lead byte there and stops. The text is cut before the character,
  // at 254 bytes.
  return N;
}

void TRecordWriter::Zeros(std::size_t Count) {
  static const std::uint8_t Z[16] = {};
  while (Count > 0) {
    const std::size_t N = std::min(Count, sizeof(Z));
    FOut.WriteBuffer(Z, N);
    Count -= N;
  }
}

void TRecordWriter::Str(const String& Text) {
  const std::size_t N = StoredTextLength(Text);
  // The length written is that of the shortened text, so the prefix agrees with the bytes that
  // follow.
  Int32(std::int32_t(N));
  FOut.WriteBuffer(Text.data(), N);
}

void TRecordWriter::Bitmap(const TBitmap* Bmp) {
  // A missing bitmap and an empty one are written alike, as size 0, and both are read back as
  // null.
  if (!Bmp || Bmp->Empty()) {
    FOut.WriteValue(std::int64_t(0));
    return;
  }
  // The size stands before the data and is known only after encoding, so the bitmap goes to a
  // block of its own first.
  TMemoryStream Block;
  try {
    Bmp->SaveToStream(Block);
  } catch (const Exception& E) {
    throw EWriteError(String("Cannot write a bitmap block: ") + E.what());
  }
  FOut.WriteValue(std::int64_t(Block.Size()));
  FOut.WriteBuffer(Block.Memory(), std::size_t(Block.Size()));
}

// Everything is gathered in FOut until this call. An error while the record is being built leaves
// the target stream untouched.
void TRecordWriter::FlushTo(TStream& Stream) {
  Stream.WriteBuffer(FOut.Memory(), std::size_t(FOut.Size()));
}

// =============================================================================================
// The staging record
// =============================================================================================

namespace {

// The enum-like fields stay raw bytes here; ReadBase has checked pitch and style by the time
// ApplyBase converts them.
struct TStagedFont {
  String Name;
  Byte Charset = 0;
  TColor Color = 0;
  int Height = 0;
  int Size = 0;
  Byte Pitch = 0;
  int PixelsPerInch = 96;
  Byte Style = 0;
};

// Holds a whole record between reading and applying, so that a record refused halfway changes
// nothing in the shape. An empty optional means that the version or the shape's kind does not
// store the field, and the shape then keeps its own value.
struct TStagedRecord {
  // Base record.
  String Name;
  int ShapeId = 0, ShapeIndex = 0, LayerId = 0, ParentIndex = -1;
  TMyShapeNo Children, LinkLines;
  TArrMyPoint Points, Anchors;
  TMyPoint InfoPos;
  std::optional<int> Tag;
  std::optional<Single> Angle;
  std::unique_ptr<TBitmap> Pattern;
  TColor BrushColor = 0;
  Byte BrushStyle = 0;
  String Caption;
  TColor ColorBegin = 0, ColorEnd = 0;
  TStagedFont Font;
  Byte GradientStyle = 0;
  String Info;
  TColor PenColor = 0;
  Byte PenMode = 0, PenStyle = 0;
  int PenWidth = 1;
  std::optional<TArrUserDataRecord> UserData;
  std::optional<std::array<bool, 3>> FlipsAndVisible;
  // No value and an empty list differ: without a value the shape's lines stay, while an empty list
  // clears them.
  std::optional<std::vector<String>> MultiInfo;
  Byte MultiInfoAlignment = 0;
  struct TLog {
    int Height, Width;
    bool Use, Locked;
  };
  // Height, use, width and locked state came into the format together, so they are present or
  // absent as one.
  std::optional<TLog> Log;

  // Extensions.
  struct TLineExt {
    int ArrowAngle;
    Byte ArrowLength, ArrowOffset, ArrowStyle;
  };
  std::optional<TLineExt> Line;
  struct TRuleExt {
    bool ShowUserInfo;
    Byte TickStyle;
    String UserInfo;
  };
  std::optional<TRuleExt> Rule;
  struct TLinkExt {
    int StartShapeIndex, StartAnchor, EndShapeIndex, EndAnchor;
    std::optional<Byte> DrawStyle;
  };
  std::optional<TLinkExt> Link;
  struct TTextExt {
    bool IsBorder, IsSolid;
    std::optional<std::vector<String>> Lines;
    Byte VAlignment = 0, HAlignment = 0;
    bool WordWrap = false;
  };
  std::optional<TTextExt> Text;
  struct TImageExt {
    std::unique_ptr<TBitmap> Bitmap;
    bool Transparent;
    std::optional<bool> Border;
    struct TLook {
      bool GrayScale;
      int Brightness, Contrast;
    };
    // Absent before XP9; the image then keeps its grey scale, brightness and contrast.
    std::optional<TLook> Look;
  };
  std::optional<TImageExt> Image;
  struct TArcExt {
    Byte Mode, Style;
  };
  std::optional<TArcExt> Arc;
  std::optional<Byte> LinkPointSize;
};

// The numbers of values accepted by TRecordReader::Enum. A value added to one of these enums is
// refused on reading until its count here is raised as well.
constexpr int BrushStyleCount = 8;
constexpr int PenStyleCount = 7;
constexpr int PenModeCount = 16;
constexpr int FontPitchCount = 3;
constexpr int AlignmentCount = 3;
constexpr int GradientStyleCount = 24;

// Each string takes at least the 4 bytes of its length, which is what bounds the count before the
// reserve.
std::vector<String> ReadStrings(TRecordReader& R, const char* What) {
  const std::int32_t N = R.Count(What, 4);
  std::vector<String> Out;
  Out.reserve(std::size_t(N));
  for (std::int32_t i = 0; i < N; ++i) Out.push_back(R.Str(What));
  return Out;
}

TArrMyPoint ReadPoints(TRecordReader& R, const char* What) {
  const bool Coordinates = R.From(TRecordVersion::XP3);
  // Two coordinates of ten bytes give 20, two singles give 8. Before XP3 only the number of points
  // is stored, so the item size is 0, the byte test in Count limits nothing, and the separate cap
  // has to do it.
  const std::size_t Each = !Coordinates ? 0 : R.From(TRecordVersion::XP6) ? 8 : 20;
  const std::int32_t N =
      R.Count(What, Each, Coordinates ? MaxRecordCount : MaxCoordinatelessPoints);
  TArrMyPoint Out(static_cast<std::size_t>(N));
  if (Coordinates) {
    for (TMyPoint& P : Out) {
      P.X = R.Real(What);
      P.Y = R.Real(What);
    }
  }
  return Out;
}

// Indices are kept unsigned but stored signed. A stored -1 would turn into 4294967295, so negative
// values are refused before the conversion.
TMyShapeNo ReadIndices(TRecordReader& R, const char* What) {
  const std::int32_t N = R.Count(What, 4);
  TMyShapeNo Out(static_cast<std::size_t>(N));
  for (auto& I : Out) {
    const std::int32_t V = R.Int32();
    if (V < 0) Refuse(String("negative index among the ") + What);
    I = std::uint32_t(V);
  }
  return Out;
}

// The fields have no tags or lengths of their own, so the order of the reads is the format. A
// field that is moved, or read under the wrong version test, shifts everything after it.
// WriteShapeRecord has to keep the same order.
void ReadBase(TRecordReader& R, TStagedRecord& S) {
  using V = TRecordVersion;
  S.Name = R.Str("name");
  // An empty name is accepted; any other must be a valid identifier.
  if (!S.Name.empty() && !TComponent::IsValidIdent(S.Name))
    Refuse("\"" + S.Name + "\" is not a valid shape name");
  S.ShapeId = R.Int32();
  S.ShapeIndex = R.Int32();
  S.LayerId = R.Int32();
  S.ParentIndex = R.Int32();
  S.Children = ReadIndices(R, "children");
  S.LinkLines = ReadIndices(R, "link lines");
  S.Points = ReadPoints(R, "points");
  S.Anchors = ReadPoints(R, "anchors");
  S.InfoPos.X = R.Real("info position");
  S.InfoPos.Y = R.Real("info position");
  if (R.From(V::XP3)) {
    S.Tag = R.Int32();
    S.Angle = R.Real("angle");
  }
  S.Pattern = R.Bitmap("brush pattern bitmap");
  S.BrushColor = TColor(R.Int32());
  S.BrushStyle = R.Enum(BrushStyleCount, "brush style");
  S.Caption = R.Str("caption");
  S.ColorBegin = TColor(R.Int32());
  S.ColorEnd = TColor(R.Int32());
  S.Font.Name = R.Str("font name");
  S.Font.Charset = R.UInt8();
  S.Font.Color = TColor(R.Int32());
  S.Font.Height = R.Int32();
  S.Font.Size = R.Int32();
  S.Font.Pitch = R.Enum(FontPitchCount, "font pitch");
  S.Font.PixelsPerInch = R.Int32();
  // The resolution takes part in converting between font size and height, so 0 or less is refused
  // before it can reach the font.
  if (S.Font.PixelsPerInch <= 0) Refuse("font pixels per inch must be above 0");
  S.Font.Style = R.UInt8();
  // Four style bits are accepted. The raw byte goes straight to TFontStyles::FromRaw later, so
  // this is the only check on it.
  if (S.Font.Style > 0x0F) Refuse("font style has unknown bits");
  // Eight bytes that carry nothing the shape uses. XP7 alone lacks them, so this is a test for one
  // version and not for a range.
  if (R.Version() != V::XP7) R.Skip(8);
  S.GradientStyle = R.Enum(GradientStyleCount, "gradient style");
  // Versions before XP6 have two more unused bytes at this place.
  if (!R.From(V::XP6)) R.Skip(2);
  S.Info = R.Str("info");
  S.PenColor = TColor(R.Int32());
  S.PenMode = R.Enum(PenModeCount, "pen mode");
  S.PenStyle = R.Enum(PenStyleCount, "pen style");
  S.PenWidth = R.Int32();
  if (S.PenWidth < 0) Refuse("negative pen width");
  if (R.From(V::XP8)) {
    // An item is two texts of at least 4 bytes each, hence 8.
    const std::int32_t N = R.Count("user data items", 8);
    TArrUserDataRecord Items;
    Items.reserve(std::size_t(N));
    for (std::int32_t i = 0; i < N; ++i) {
      String Key = R.Str("user data key");
      String Value = R.Str("user data value");
      Items.push_back({std::move(Key), std::move(Value)});
    }
    S.UserData = std::move(Items);
  }
  if (R.From(V::XP9)) {
    const bool H = R.Bool("horizontal flip flag");
    const bool Vt = R.Bool("vertical flip flag");
    const bool Vis = R.Bool("visible flag");
    // The positions in the array are fixed by use: ApplyBase takes 0 as the horizontal flip, 1 as
    // the vertical flip and 2 as visibility.
    S.FlipsAndVisible = std::array<bool, 3>{H, Vt, Vis};
  }
  if (R.From(V::XPe)) {
    S.MultiInfo = ReadStrings(R, "info lines");
    S.MultiInfoAlignment = R.Enum(AlignmentCount, "info alignment");
  }
  if (R.From(V::XPh)) {
    TStagedRecord::TLog L{};
    L.Height = R.Int32();
    L.Use = R.Bool("LogUse flag");
    L.Width = R.Int32();
    L.Locked = R.Bool("locked flag");
    S.Log = L;
  }

  // Relations of one record: nothing may name the shape itself or a negative position.
  if (S.ShapeIndex < 0) Refuse("negative shape index");
  if (S.ParentIndex < -1) Refuse("parent index below -1");
  if (S.ParentIndex == S.ShapeIndex) Refuse("the shape is its own group");
  const auto Self = std::uint32_t(S.ShapeIndex);
  if (std::find(S.Children.begin(), S.Children.end(), Self) != S.Children.end())
    Refuse("the shape is its own member");
  if (std::find(S.LinkLines.begin(), S.LinkLines.end(), Self) != S.LinkLines.end())
    Refuse("the shape is its own link line");
}

// ---------------------------------------------------------------------------------------------
// The kinds' extensions
// ---------------------------------------------------------------------------------------------

void ReadExtensions(TRecordReader& R, const TMyShape& Shape, TStagedRecord& S) {
  using V = TRecordVersion;
  // The tests are separate and not an else chain: a shape that casts to several of these types has
  // one block for each, in this order. The kind comes from the shape, not from the record, so the
  // record must be read into a shape of the kind that wrote it.
  if (ShapeCast<TMyLine>(&Shape)) {
    TStagedRecord::TLineExt L{};
    L.ArrowAngle = R.Int32();
    L.ArrowLength = R.UInt8();
    L.ArrowOffset = R.UInt8();
    L.ArrowStyle = R.Enum(4, "arrow style");
    S.Line = L;
  }
  if (ShapeCast<TMyRuleLine>(&Shape)) {
    TStagedRecord::TRuleExt E{};
    E.ShowUserInfo = R.Bool("ShowUserInfo flag");
    E.TickStyle = R.Enum(2, "tick style");
    E.UserInfo = R.Str("user info");
    S.Rule = std::move(E);
  }
  if (ShapeCast<TMyLinkLine>(&Shape)) {
    TStagedRecord::TLinkExt E{};
    E.StartShapeIndex = R.Int32();
    E.StartAnchor = R.Int32();
    E.EndShapeIndex = R.Int32();
    E.EndAnchor = R.Int32();
    if (R.From(V::XP5)) E.DrawStyle = R.Enum(2, "link line draw style");
    for (int End : {E.StartShapeIndex, E.StartAnchor, E.EndShapeIndex, E.EndAnchor})
      if (End < -1) Refuse("a connector end below -1");
    // Uses the shape index that ReadBase has staged and checked, so ReadBase must run first. An
    // end of -1 passes, as the index is never negative.
    if (E.StartShapeIndex == S.ShapeIndex || E.EndShapeIndex == S.ShapeIndex)
      Refuse("the connector ends at itself");
    S.Link = E;
  }
  if (ShapeCast<TMyText>(&Shape)) {
    TStagedRecord::TTextExt E{};
    E.IsBorder = R.Bool("border flag");
    E.IsSolid = R.Bool("solid flag");
    if (R.From(V::XPa)) {
      E.Lines = ReadStrings(R, "text lines");
      E.VAlignment = R.Enum(3, "vertical alignment");
      E.HAlignment = R.Enum(AlignmentCount, "horizontal alignment");
      E.WordWrap = R.Bool("word wrap flag");
    }
    S.Text = std::move(E);
  }
  // A null bitmap is kept as it is here; ApplyExtensions then empties the shape's picture.
  if (ShapeCast<TMyImage>(&Shape)) {
    TStagedRecord::TImageExt E{};
    E.Bitmap = R.Bitmap("image bitmap");
    E.Transparent = R.Bool("transparent flag");
    if (R.From(V::XP7)) E.Border = R.Bool("border flag");
    if (R.From(V::XP9)) {
      TStagedRecord::TImageExt::TLook L{};
      L.GrayScale = R.Bool("grey scale flag");
      L.Brightness = R.Int32();
      L.Contrast = R.Int32();
      if (L.Brightness < -255 || L.Brightness > 255) Refuse("brightness outside -255..255");
      if (L.Contrast < -255 || L.Contrast > 255) Refuse("contrast outside -255..255");
      E.Look = L;
    }
    S.Image = std::move(E);
  }
  if (ShapeCast<TMyElliArc>(&Shape)) {
    TStagedRecord::TArcExt E{};
    E.Mode = R.Enum(2, "arc mode");
    E.Style = R.Enum(3, "arc style");
    S.Arc = E;
  }
  if (ShapeCast<TMyLinkPoint>(&Shape)) S.LinkPointSize = R.UInt8();
}

// Must write the blocks in the order in which ReadExtensions reads them. There are no version
// tests: the fields that came with later versions are written every time.
void WriteExtensions(TRecordWriter& W, const TMyShape& Shape) {
  if (const auto* L = ShapeCast<TMyLine>(&Shape)) {
    W.Int32(L->ArrowAngle());
    W.UInt8(L->ArrowLength());
    W.UInt8(L->ArrowOffset());
    W.UInt8(Byte(L->ArrowStyle()));
  }
  if (const auto* L = ShapeCast<TMyRuleLine>(&Shape)) {
    W.Bool(L->ShowUserInfo());
    W.UInt8(Byte(L->TickStyle()));
    W.Str(L->UserInfo());
  }
  if (const auto* L = ShapeCast<TMyLinkLine>(&Shape)) {
    W.Int32(L->StartShapeIndex);
    W.Int32(L->StartAnchor);
    W.Int32(L->EndShapeIndex);
    W.Int32(L->EndAnchor);
    W.UInt8(Byte(L->LinkLineDrawStyle()));
  }
  if (const auto* T = ShapeCast<TMyText>(&Shape)) {
    W.Bool(T->IsBorder());
    W.Bool(T->IsSolid());
    W.Int32(T->Lines().Count());
    for (int i = 0; i < T->Lines().Count(); ++i) W.Str(T->Lines()[i]);
    W.UInt8(Byte(T->VAlignment()));
    W.UInt8(Byte(T->HAlignment()));
    W.Bool(T->WordWrap());
  }
  if (const auto* I = ShapeCast<TMyImage>(&Shape)) {
    W.Bitmap(&I->Bitmap());
    W.Bool(I->Transparent());
    W.Bool(I->Border());
    W.Bool(I->GrayScale());
    W.Int32(I->Brightness());
    W.Int32(I->Contrast());
  }
  if (const auto* A = ShapeCast<TMyElliArc>(&Shape)) {
    W.UInt8(Byte(A->ArcMode()));
    W.UInt8(Byte(A->ArcStyle()));
  }
  if (const auto* P = ShapeCast<TMyLinkPoint>(&Shape)) W.UInt8(P->Size());
}

// Works only on staged values that have been checked, so the casts to enums need no test here. The
// kind and the optional are both tested, as the block exists only if the reader met the same kind.
void ApplyExtensions(TMyShape& Shape, TStagedRecord& S) {
  if (auto* L = ShapeCast<TMyLine>(&Shape); L && S.Line) {
    L->SetArrowAngle(S.Line->ArrowAngle);
    L->SetArrowLength(S.Line->ArrowLength);
    L->SetArrowOffset(S.Line->ArrowOffset);
    L->SetArrowStyle(TArrowStyle(S.Line->ArrowStyle));
  }
  if (auto* L = ShapeCast<TMyRuleLine>(&Shape); L && S.Rule) {
    L->SetShowUserInfo(S.Rule->ShowUserInfo);
    L->SetTickStyle(TTickStyle(S.Rule->TickStyle));
    L->SetUserInfo(S.Rule->UserInfo);
  }
  if (auto* L = ShapeCast<TMyLinkLine>(&Shape); L && S.Link) {
    L->StartShapeIndex = S.Link->StartShapeIndex;
    L->StartAnchor = S.Link->StartAnchor;
    L->EndShapeIndex = S.Link->EndShapeIndex;
    L->EndAnchor = S.Link->EndAnchor;
    if (S.Link->DrawStyle) L->StoreDrawStyle(TLinkLineDrawStyle(*S.Link->DrawStyle));
  }
  if (auto* T = ShapeCast<TMyText>(&Shape); T && S.Text) {
    T->SetIsBorder(S.Text->IsBorder);
    T->SetIsSolid(S.Text->IsSolid);
    // The alignments and word wrap depend on Lines as well, because all of them are stored from
    // XPa on; an older record leaves them alone.
    if (S.Text->Lines) {
      // The record's lines replace the shape's, as every other stored value does.
      T->Lines().BeginUpdate();
      T->Lines().Clear();
      for (const String& Line : *S.Text->Lines) T->Lines().Add(Line);
      T->Lines().EndUpdate();
      T->SetVAlignment(TVAlignment(S.Text->VAlignment));
      T->SetHAlignment(TAlignment(S.Text->HAlignment));
      T->SetWordWrap(S.Text->WordWrap);
    }
  }
  if (auto* I = ShapeCast<TMyImage>(&Shape); I && S.Image) {
    if (S.Image->Bitmap) {
      I->Bitmap().Assign(*S.Image->Bitmap);
    } else {
      // Also reached when the stored bitmap was dropped, so the old picture does not survive next
      // to the new settings.
      I->Bitmap().SetSize(0, 0);
    }
    I->SetTransparent(S.Image->Transparent);
    if (S.Image->Border) I->SetBorder(*S.Image->Border);
    if (S.Image->Look) {
      I->SetGrayScale(S.Image->Look->GrayScale);
      I->SetBrightness(S.Image->Look->Brightness);
      I->SetContrast(S.Image->Look->Contrast);
    }
  }
  if (auto* A = ShapeCast<TMyElliArc>(&Shape); A && S.Arc) {
    A->SetArcMode(TArcMode(S.Arc->Mode));
    A->SetArcStyle(TArcStyle(S.Arc->Style));
  }
  if (auto* P = ShapeCast<TMyLinkPoint>(&Shape); P && S.LinkPointSize) P->SetSize(*S.LinkPointSize);
}

// The base record stores a few fields of the shape directly, not through their setters (a flip
// setter mirrors the shape, a gradient setter passes the look to members). Pointers to those
// members, taken through a derived class, reach them without widening the shape's interface.
struct TShapeFields : TMyShape {
  // No object of this type is ever made; it exists only for its constants.
  TShapeFields() = delete;
  // The member is declared in TMyShape, so the pointer has the type of a TMyShape member even when
  // it is named through the derived struct. That is why it can be applied to any shape.
  static constexpr bool TMyShape::*FlipHorz = &TShapeFields::FIsFlipHorz;
  static constexpr bool TMyShape::*FlipVert = &TShapeFields::FIsFlipVert;
  static constexpr TGradientStyle TMyShape::*Gradient = &TShapeFields::FGradientStyle;
  static constexpr TColor TMyShape::*ColorBegin = &TShapeFields::FColorBegin;
  static constexpr TColor TMyShape::*ColorEnd = &TShapeFields::FColorEnd;
  static constexpr Single TMyShape::*Angle = &TShapeFields::FAngle;
  static constexpr std::unique_ptr<TBitmap> TMyShape::*Pattern = &TShapeFields::FBrushPattern;
};

// Moves the lists and the pattern out of S, so a staging record can be applied only once.
// ApplyExtensions reads none of the fields moved here.
void ApplyBase(TMyShape& Shape, TStagedRecord& S) {
  Shape.SetName(S.Name);
  Shape.ShapeId = S.ShapeId;
  Shape.ShapeIndex = S.ShapeIndex;
  Shape.LayerId = S.LayerId;
  Shape.ParentIndex = S.ParentIndex;
  Shape.Children = std::move(S.Children);
  Shape.LinkLines = std::move(S.LinkLines);
  Shape.Points = std::move(S.Points);
  Shape.Anchors = std::move(S.Anchors);
  Shape.InfoPos = S.InfoPos;
  if (S.Tag) Shape.SetTag(*S.Tag);
  if (S.Angle) Shape.*TShapeFields::Angle = *S.Angle;
  // A record without a pattern leaves the brush without one, as it was saved.
  std::unique_ptr<TBitmap>& Pattern = Shape.*TShapeFields::Pattern;
  // The brush gets the new bitmap before the next line frees the old pattern. Moving a unique_ptr
  // does not move the bitmap itself, so the pointer given here stays valid once the shape owns it.
  Shape.Brush().SetBitmap(S.Pattern.get());
  Pattern = std::move(S.Pattern);
  // With a pattern, the stored colour and style are read but not applied; they count only for a
  // brush without one.
  if (!Pattern) {
    Shape.Brush().SetColor(S.BrushColor);
    Shape.Brush().SetStyle(TBrushStyle(S.BrushStyle));
  }
  Shape.SetCaption(S.Caption);
  Shape.*TShapeFields::ColorBegin = S.ColorBegin;
  Shape.*TShapeFields::ColorEnd = S.ColorEnd;
  TFont& F = Shape.Font();
  // Pixels per inch first and the height last: the size alone, converted at another
  // resolution, would not give back the height that was saved.
  F.SetPixelsPerInch(S.Font.PixelsPerInch);
  F.SetName(S.Font.Name);
  F.SetCharset(S.Font.Charset);
  F.SetColor(S.Font.Color);
  F.SetSize(S.Font.Size);
  F.SetHeight(S.Font.Height);
  F.SetPitch(TFontPitch(S.Font.Pitch));
  F.SetStyle(TFontStyles::FromRaw(S.Font.Style));
  Shape.*TShapeFields::Gradient = TGradientStyle(S.GradientStyle);
  Shape.SetInfo(S.Info);
  Shape.Pen().SetColor(S.PenColor);
  Shape.Pen().SetMode(TPenMode(S.PenMode));
  Shape.Pen().SetStyle(TPenStyle(S.PenStyle));
  Shape.Pen().SetWidth(S.PenWidth);
  if (S.UserData) {
    if (!Shape.UserData()) Shape.SetUserData(std::make_unique<TUserData>());
    for (const auto& Item : *S.UserData) Shape.UserData()->AddItem(Item.Key, Item.Value);
  }
  if (S.FlipsAndVisible) {
    Shape.*TShapeFields::FlipHorz = (*S.FlipsAndVisible)[0];
    Shape.*TShapeFields::FlipVert = (*S.FlipsAndVisible)[1];
    Shape.SetVisible((*S.FlipsAndVisible)[2]);
  }
  if (S.MultiInfo) {
    // The record's lines replace the shape's. Most records have none: a shape without a list
    // then gets none.
    if (!S.MultiInfo->empty() || Shape.HasMultiInfo()) {
      Shape.MultiInfo().BeginUpdate();
      Shape.MultiInfo().Clear();
      for (const String& Line : *S.MultiInfo) Shape.MultiInfo().Add(Line);
      Shape.MultiInfo().EndUpdate();
    }
    Shape.SetMultiInfoAlignment(TAlignment(S.MultiInfoAlignment));
  }
  if (S.Log) {
    Shape.SetLogHeight(S.Log->Height);
    Shape.SetLogUse(S.Log->Use);
    Shape.SetLogWidth(S.Log->Width);
    Shape.SetLockedState(S.Log->Locked);
  }
}

// Detaches the shape from its surface while the record is applied: the look setters would
// otherwise pass the loaded look on through relations that may name other shapes.
class TDetachedFromSurface {
 public:
  // Remembers the surface before clearing the pointer. The member order matters little here, but
  // the shape must outlive this object, which holds a reference to it.
  explicit TDetachedFromSurface(TMyShape& S) : FShape(S), FSurface(S.Surface) {
    S.Surface = nullptr;
  }
  // Runs on an exception as well, so a setter that throws does not leave the shape without its
  // surface.
  ~TDetachedFromSurface() { FShape.Surface = FSurface; }
  // A copy would put the surface back a second time, possibly after it had been changed.
  TDetachedFromSurface(const TDetachedFromSurface&) = delete;
  TDetachedFromSurface& operator=(const TDetachedFromSurface&) = delete;

 private:
  TMyShape& FShape;
  TZiVAD* FSurface;
};

}  // namespace

// Works in two phases: everything is read and checked into S first, and the shape is touched only
// after that. Notes may be null.
void ReadShapeRecord(TMyShape& Shape, TStream& Stream, TRecordVersion Version,
                     TRecordNotes* Notes) {
  TRecordReader R(Stream, Version);
  TStagedRecord S;
  try {
    ReadBase(R, S);
    ReadExtensions(R, Shape, S);
  } catch (const EReadError&) {
    // Passed on unchanged so that the message does not get the prefix a second time; other library
    // exceptions are turned into EReadError below, and callers have one type to expect.
    throw;
  } catch (const Exception& E) {
    throw EReadError(String("Invalid shape record: ") + E.what());
  }
  {
    TDetachedFromSurface Detached(Shape);
    ApplyBase(Shape, S);
    ApplyExtensions(Shape, S);
    // The centre is not stored but derived from the points just applied. Without points it keeps
    // its former value.
    if (!Shape.Points.empty()) Shape.Centre = Shape.BoundsCorner(4);
  }
  // ApplyBase stored the gradient style and colours directly, past their setters, so the rebuild
  // has to be asked for. It stands after the block so that the surface is attached again.
  Shape.RebuildGradient();
  if (Shape.FillBitmap.Made())
    MirrorBitmap(*Shape.FillBitmap, Shape.IsFlipHorz(), Shape.IsFlipVert());
  // Added to the caller's number, not assigned, so one notes object can total several records. A
  // record that throws adds nothing.
  if (Notes) Notes->BitmapsDropped += R.BitmapsDropped;
}

// Writes one layout, with every field that ReadBase expects from XPh on and in the same order. The
// record is built in memory and reaches the stream only with FlushTo at the end.
void WriteShapeRecord(const TMyShape& Shape, TStream& Stream) {
  TRecordWriter W;
  W.Str(Shape.Name());
  W.Int32(Shape.ShapeId);
  W.Int32(Shape.ShapeIndex);
  W.Int32(Shape.LayerId);
  W.Int32(Shape.ParentIndex);
  // Children first and then link lines, each as a count and its indices, as ReadIndices expects.
  for (const TMyShapeNo* List : {&Shape.Children, &Shape.LinkLines}) {
    W.Int32(std::int32_t(List->size()));
    for (std::uint32_t I : *List) W.Int32(std::int32_t(I));
  }
  for (const TArrMyPoint* List : {&Shape.Points, &Shape.Anchors}) {
    W.Int32(std::int32_t(List->size()));
    for (const TMyPoint& P : *List) {
      // Coordinates go out as four-byte singles, the form that TRecordReader::Real reads from XP6
      // on.
      W.SingleValue(P.X);
      W.SingleValue(P.Y);
    }
  }
  W.SingleValue(Shape.InfoPos.X);
  W.SingleValue(Shape.InfoPos.Y);
  W.Int32(Shape.Tag());
  W.SingleValue(Shape.Angle());
  W.Bitmap(Shape.Brush().Bitmap());
  W.Int32(std::int32_t(Shape.Brush().Color()));
  W.UInt8(Byte(Shape.Brush().Style()));
  W.Str(Shape.Caption());
  W.Int32(std::int32_t(Shape.ColorBegin()));
  W.Int32(std::int32_t(Shape.ColorEnd()));
  const TFont& F = Shape.FontLook();
  W.Str(F.Name());
  W.UInt8(F.Charset());
  W.Int32(std::int32_t(F.Color()));
  W.Int32(F.Height());
  W.Int32(F.Size());
  W.UInt8(Byte(F.Pitch()));
  W.Int32(F.PixelsPerInch());
  W.UInt8(Byte(F.Style().Raw()));
  // Fills the eight bytes that ReadBase skips here.
  W.Zeros(8);
  W.UInt8(Byte(Shape.GradientStyle()));
  W.Str(Shape.Info());
  W.Int32(std::int32_t(Shape.Pen().Color()));
  W.UInt8(Byte(Shape.Pen().Mode()));
  W.UInt8(Byte(Shape.Pen().Style()));
  W.Int32(Shape.Pen().Width());
  const TUserData* UD = Shape.UserData();
  // The count is written even without user data, because the reader expects one at this place in
  // any case.
  W.Int32(UD ? UD->ItemCount() : 0);
  if (UD) {
    for (const auto& Item : UD->Items) {
      W.Str(Item.Key);
      W.Str(Item.Value);
    }
  }
  W.Bool(Shape.IsFlipHorz());
  W.Bool(Shape.IsFlipVert());
  W.Bool(Shape.Visible());
  // HasMultiInfo is asked first so that a shape without a list is written as 0 lines without its
  // list being touched.
  const int Lines = Shape.HasMultiInfo() ? Shape.MultiInfo().Count() : 0;
  W.Int32(Lines);
  for (int i = 0; i < Lines; ++i) W.Str(Shape.MultiInfo()[i]);
  W.UInt8(Byte(Shape.MultiInfoAlignment()));
  W.Int32(Shape.LogHeight());
  W.Bool(Shape.LogUse());
  W.Int32(Shape.LogWidth());
  W.Bool(Shape.Locked());
  WriteExtensions(W, Shape);
  W.FlushTo(Stream);
}

}  // namespace detail

// =============================================================================================
// TMyShape - the stream slots
// =============================================================================================

namespace {

detail::TRecordVersion VersionOf(const TMyShape& S) {
  // The surface decides which version is read. A shape without one is taken to be in XP.h.
  const String Name = S.Surface ? S.Surface->FormatVersion : String("XP.h");
  const auto V = detail::ParseRecordVersion(Name);
  if (!V) throw EReadError("Unknown shape record format version \"" + Name + "\"");
  return *V;
}

}  // namespace

// The version is settled before the stream is read, so an unknown name throws without consuming
// anything or changing the shape.
void LoadShapeRecord(TMyShape& S, TStream& Stream, TRecordNotes* Notes) {
  detail::ReadShapeRecord(S, Stream, VersionOf(S), Notes);
}

// Passes no notes, so dropped bitmaps go unreported on this path; a caller that wants their number
// uses LoadShapeRecord.
void TMyShape::LoadFromStream(TStream& Stream) { LoadShapeRecord(*this, Stream, nullptr); }

void TMyShape::SaveToStream(TStream& Stream) { detail::WriteShapeRecord(*this, Stream); }

}  // namespace cad
