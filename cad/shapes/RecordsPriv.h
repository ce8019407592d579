// The shape record's private side: the format versions, the seven encodings with the bounds that
// keep outside bytes from sizing anything, and the reader and writer built on them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "cad/Records.h"
#include "cad/Shapes.h"

namespace cad::detail {

// The record layouts, oldest first; the order is the one the layout tables compare against.
enum class TRecordVersion { XP2, XP3, XP4, XP5, XP6, XP7, XP8, XP9, XPa, XPe, XPh };

inline constexpr std::array<const char*, 11> RecordVersionNames = {
    "XP.2", "XP.3", "XP.4", "XP.5", "XP.6", "XP.7", "XP.8", "XP.9", "XP.a", "XP.e", "XP.h"};

// The layout named exactly by Name; nothing for any other text (a blank around it included, so
// that no record is ever read with two layouts at once).
[[nodiscard]] std::optional<TRecordVersion> ParseRecordVersion(const String& Name);

// ----- limits on what a count or size read from outside may ask for -----

// Children, link lines, points, anchors, text lines and user data items of one shape.
inline constexpr std::int32_t MaxRecordCount = 1 << 20;
// "XP.2" points and anchors carry no coordinates, so no remaining byte count bounds them.
inline constexpr std::int32_t MaxCoordinatelessPoints = 4096;
// The largest bitmap the platform loads (2^27 pixels of 4 bytes) with its headers and palette.
inline constexpr std::int64_t MaxBitmapBlock = (std::int64_t(1) << 29) + 2048;

// ----- 80-bit extended values -----

// The exact value of a 10-byte little-endian extended float (64-bit significand with explicit
// integer bit, 15-bit exponent, sign). Infinities and NaNs come back as such.
[[nodiscard]] Extended DecodeExtended(const std::uint8_t Bytes[10]);
// The 10-byte form of V (exact on the 80-bit long double of x86-64).
void EncodeExtended(Extended V, std::uint8_t Bytes[10]);

// ----- the reader -----

// Reads the encodings from a stream, refusing every count or size that the bytes left in the
// stream cannot hold before anything is allocated for it.
class TRecordReader {
 public:
  TRecordReader(TStream& Stream, TRecordVersion Version);

  [[nodiscard]] TRecordVersion Version() const { return FVersion; }
  [[nodiscard]] bool From(TRecordVersion V) const { return FVersion >= V; }
  [[nodiscard]] std::int64_t Remaining() const { return FRemaining; }

  void Raw(void* Buffer, std::size_t Count);
  void Skip(std::size_t Count);
  [[nodiscard]] std::int32_t Int32();
  [[nodiscard]] Byte UInt8();
  [[nodiscard]] bool Bool(const char* What);
  // An enumeration byte below Count (its number of values).
  [[nodiscard]] Byte Enum(int Count, const char* What);
  // A coordinate or angle: Single from "XP.6" on, Extended before; finite and within Single.
  [[nodiscard]] Single Real(const char* What);
  [[nodiscard]] Single SingleValue(const char* What);
  // A count of items each taking at least MinItemBytes bytes of what follows.
  [[nodiscard]] std::int32_t Count(const char* What, std::size_t MinItemBytes,
                                   std::int32_t Cap = MaxRecordCount);
  [[nodiscard]] String Str(const char* What);
  // A bitmap block: nullptr for size 0; a block whose bytes do not decode also gives nullptr
  // and counts in BitmapsDropped.
  [[nodiscard]] std::unique_ptr<TBitmap> Bitmap(const char* What);

  int BitmapsDropped = 0;

 private:
  TStream& FStream;
  TRecordVersion FVersion;
  std::int64_t FRemaining;
};

// ----- the writer -----

// Writes the encodings into a memory buffer; the caller moves the finished record to its stream
// in one write, so a failure never leaves half a record behind a reported success.
class TRecordWriter {
 public:
  void Int32(std::int32_t V) { FOut.WriteValue(V); }
  void UInt8(Byte V) { FOut.WriteValue(V); }
  void Bool(bool V) { UInt8(V ? 1 : 0); }
  void SingleValue(Single V) { FOut.WriteValue(V); }
  void Zeros(std::size_t Count);
  // Longer texts are cut to 255 bytes at a UTF-8 character boundary; the length says so.
  void Str(const String& Text);
  // nullptr or an empty bitmap: the size 0 alone.
  void Bitmap(const TBitmap* Bitmap);
  // Writes everything gathered to Stream; EWriteError when it does not all go.
  void FlushTo(TStream& Stream);

 private:
  TMemoryStream FOut;
};

// The longest prefix of Text of at most 255 bytes that ends on a UTF-8 character boundary.
[[nodiscard]] std::size_t StoredTextLength(const String& Text);

// ----- whole records -----

// Reads one record of S's class in layout Version and applies it to S in one step; on any
// error S is left exactly as it was and the error is raised (EReadError).
void ReadShapeRecord(TMyShape& S, TStream& Stream, TRecordVersion Version, TRecordNotes* Notes);
// Writes S's record in the current layout in one write; EWriteError when it does not all go.
void WriteShapeRecord(const TMyShape& S, TStream& Stream);

}  // namespace cad::detail
