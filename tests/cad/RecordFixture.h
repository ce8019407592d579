// Shape records built by hand in the layout of any of the eleven format versions, straight from
// the layout table (not through the component's writer), and a description of every stored
// field of a shape for comparisons. Shared by the record and drawing-file tests and the fuzz
// corpus generator.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cad/cad.h"

namespace cad::test {

// Version indices, oldest first: 0 "XP.2" .. 10 "XP.h".
inline const char* const RecordVersions[11] = {"XP.2", "XP.3", "XP.4", "XP.5", "XP.6", "XP.7",
                                               "XP.8", "XP.9", "XP.a", "XP.e", "XP.h"};
// The values are indices into RecordVersions, so V2 is 0 and Vh is 10. The layout tests compare
// them with < and >=, so they must stay in order of age.
enum : int { V2 = 0, V3, V4, V5, V6, V7, V8, V9, Va, Ve, Vh };

// BuildRecord and RecordLength compare Kind with these exact spellings. Rectangle, ellipse, group,
// combine and poly-Bezier have no extension there, so their records end with the common part.
inline const char* const KindNames[15] = {
    "TMyRectangle", "TMyEllipse",   "TMyGroup",        "TMyCombine",  "TMyLine",
    "TMyPolyLine",  "TMyPolygon",   "TMyRuleLine",     "TMyLinkLine", "TMyText",
    "TMyImage",     "TMyLinkPoint", "TMyLineLinkLine", "TMyElliArc",  "TMyPolyBezier"};

// The match is by exact name; class inheritance plays no part, so each kind that shares a block
// must be listed.
inline bool KindIs(const String& K, std::initializer_list<const char*> Names) {
  for (const char* N : Names)
    if (K == N) return true;
  return false;
}
// These kinds carry the arrow fields. TMyLineLinkLine is not among them: its extension is the
// single LinkPointSize byte.
inline bool IsLineKind(const String& K) {
  return KindIs(K, {"TMyLine", "TMyPolyLine", "TMyPolygon", "TMyRuleLine", "TMyLinkLine"});
}

// A small 2x2 24-bit picture in the BMP file layout (54 header bytes + 2 rows of 8 bytes).
inline std::vector<std::uint8_t> TinyBmp(std::uint8_t Blue = 0x11) {
  // A row holds 2 * 3 = 6 bytes of colour and is padded to 8, since BMP rows end on a multiple of
  // four. The zero fill supplies the padding and every header field not set below.
  std::vector<std::uint8_t> B(70, 0);
  auto Put32 = [&B](int At, std::uint32_t V) {
    for (int i = 0; i < 4; ++i) B[std::size_t(At + i)] = std::uint8_t(V >> (8 * i));
  };
  B[0] = 'B';
  B[1] = 'M';
  // File size, offset of the pixels, size of the info header, width and height, in that order. The
  // positive height means that rows are stored bottom-up, so Row 0 below is the lower line of the
  // picture.
  Put32(2, 70);
  Put32(10, 54);
  Put32(14, 40);
  Put32(18, 2);
  Put32(22, 2);
  B[26] = 1;
  B[28] = 24;
  Put32(34, 16);
  for (int Row = 0; Row < 2; ++Row)
    for (int X = 0; X < 2; ++X) {
      // Each pixel is stored blue, green, red. Row 1, X 1 starts at 54 + 8 + 3 = 65, and its green
      // and red are 0x41 and 0x81, so the four pixels all differ.
      const std::size_t At = std::size_t(54 + Row * 8 + X * 3);
      B[At] = Blue;
      B[At + 1] = std::uint8_t(0x40 + Row);
      B[At + 2] = std::uint8_t(0x80 + X);
    }
  return B;
}

// Every field of a record; the defaults are non-default values for every kind.
struct TRecordFields {
  String Name = "Shape1";
  std::int32_t ShapeId = 7, ShapeIndex = 3, LayerId = 2, ParentIndex = 5;
  std::vector<std::int32_t> Children{1, 2};
  std::vector<std::int32_t> LinkLines{4};
  // The coordinates, like InfoPos and Angle, are exact binary fractions, so they keep the same
  // value in the 4-byte and the 10-byte form.
  std::vector<TMyPoint> Points{{1.5f, 2.25f}, {100, 40}, {-8, 70.5f}};
  std::vector<TMyPoint> Anchors{{5, 6}};
  TMyPoint InfoPos{3.5f, -4};
  std::int32_t Tag = 42;
  float Angle = 0.5f;
  std::vector<std::uint8_t> Pattern;  // BMP bytes of the brush pattern; empty: none
  std::int32_t BrushColor = 0x123456;
  std::uint8_t BrushStyle = 2;
  String Caption = "Caption text";
  std::int32_t ColorBegin = 0x0000FF, ColorEnd = 0x00FF00;
  String FontName = "Courier New";
  std::uint8_t Charset = 0;
  std::int32_t FontColor = 0x0A0B0C, FontHeight = -16, FontSize = 12;
  std::uint8_t Pitch = 2;
  std::int32_t PixelsPerInch = 96;
  std::uint8_t FontStyle = 5;  // bold and underline
  std::uint8_t Gradient = 9;   // gsLinearH
  String Info = "info";
  std::int32_t PenColor = 0x202020;
  std::uint8_t PenMode = 14, PenStyle = 2;
  std::int32_t PenWidth = 3;
  std::vector<std::pair<String, String>> UserData{{"k1", "v1"}, {"k2", "v2"}};
  // Visible is 0 so that a reader which skips the byte and leaves a shape visible can be told
  // apart.
  std::uint8_t FlipHorz = 1, FlipVert = 0, Visible = 0;
  std::vector<String> MultiInfo{"m1", "m2"};
  std::uint8_t MultiInfoAlignment = 2;
  std::int32_t LogHeight = 15;
  std::uint8_t LogUse = 1;
  std::int32_t LogWidth = 25;
  std::uint8_t Locked = 1;
  // Extensions.
  std::int32_t ArrowAngle = 20;
  std::uint8_t ArrowLength = 40, ArrowOffset = 3, ArrowStyle = 3;
  std::uint8_t ShowUserInfo = 1, TickStyle = 1;
  String UserInfo = "user info";
  // These are shape indices and anchor numbers, written only for TMyLinkLine.
  std::int32_t StartShapeIndex = 1, StartAnchor = 0, EndShapeIndex = 2, EndAnchor = 3;
  std::uint8_t LinkStyle = 1;
  std::uint8_t IsBorder = 1, IsSolid = 0;
  std::vector<String> Lines{"line one", "line two"};
  std::uint8_t VAlignment = 2, HAlignment = 0, WordWrap = 1;
  std::vector<std::uint8_t> ImageBmp = TinyBmp(0x33);
  std::uint8_t Transparent = 1, Border = 1, GrayScale = 1;
  std::int32_t Brightness = -20, Contrast = 30;
  std::uint8_t ArcMode = 1, ArcStyle = 2;
  std::uint8_t LinkPointSize = 12;

  // Raw overrides for damaged records: counts and sizes written in place of the true ones.
  std::optional<std::int32_t> ChildrenCount, PointCount, UserDataCount, LinesCount, NameLength;
  // An override changes only the number that is written: the data behind it keeps its true size,
  // and RecordLength takes no notice of it. This one is 64 bits wide because Block writes its size
  // that way.
  std::optional<std::int64_t> PatternSize;
};

// A memory stream holding the given bytes, positioned at their start.
class TInputStream : public TMemoryStream {
 public:
  TInputStream(const std::uint8_t* Data, std::size_t Size) {
    // An empty vector may give a null data pointer, so nothing is written for size 0.
    if (Size) WriteBuffer(Data, Size);
    // Writing leaves the position at the end; without this step the first read would find no data.
    SetPosition(0);
  }
  explicit TInputStream(const std::vector<std::uint8_t>& Bytes)
      : TInputStream(Bytes.data(), Bytes.size()) {}
};

// Builds a record by appending to B. Numbers are split by shifts, low byte first, so the result
// does not depend on the byte order of the machine.
class TBytes {
 public:
  std::vector<std::uint8_t> B;
  void Raw(const void* P, std::size_t N) {
    const auto* C = static_cast<const std::uint8_t*>(P);
    B.insert(B.end(), C, C + N);
  }
  void I32(std::int32_t V) {
    // The cast to unsigned makes the shift work on the plain bit pattern: -16 gives F0 FF FF FF.
    for (int i = 0; i < 4; ++i) B.push_back(std::uint8_t(std::uint32_t(V) >> (8 * i)));
  }
  void I64(std::int64_t V) {
    for (int i = 0; i < 8; ++i) B.push_back(std::uint8_t(std::uint64_t(V) >> (8 * i)));
  }
  void U8(std::uint8_t V) { B.push_back(V); }
  void F32(float V) {
    std::uint32_t U;
    // Copies the bits, not the value: 1.5f is 0x3FC00000 and is written as 00 00 C0 3F.
    std::memcpy(&U, &V, 4);
    I32(std::int32_t(U));
  }
  // The 10-byte extended form, built from the value's binary exponent and significand.
  void F80(long double V) {
    // V must be finite, since infinities and NaN get no encoding of their own. Zero skips the
    // block below and keeps only its sign bit.
    std::uint64_t M = 0;
    unsigned SE = std::signbit(V) ? 0x8000u : 0u;
    if (V != 0) {
      int E = 0;
      const long double F = std::frexp(std::fabs(V), &E);
      // frexp returns a fraction from 0.5 up to 1, so scaling by 2^64 puts the leading one in bit
      // 63, which the extended format stores explicitly. For 1.5 the fraction is 0.75 and M is
      // 0xC000000000000000.
      M = std::uint64_t(std::ldexp(F, 64));
      // The fraction is half the usual 1.x significand, hence E - 1 before the bias of 16383. For
      // 1.5, E is 1 and SE is 0x3FFF; for -4, E is 3 and SE is 0xC001.
      SE |= unsigned(E - 1 + 16383);
    }
    for (int i = 0; i < 8; ++i) B.push_back(std::uint8_t(M >> (8 * i)));
    B.push_back(std::uint8_t(SE));
    B.push_back(std::uint8_t(SE >> 8));
  }
  void Str(const String& S, std::optional<std::int32_t> Length = std::nullopt) {
    // Length replaces only the prefix; the characters that follow are still those of S.
    I32(Length ? *Length : std::int32_t(S.size()));
    Raw(S.data(), S.size());
  }
  void Block(const std::vector<std::uint8_t>& Bmp, std::optional<std::int64_t> Size = {}) {
    // An empty picture is eight zero bytes with nothing after them.
    I64(Size ? *Size : std::int64_t(Bmp.size()));
    Raw(Bmp.data(), Bmp.size());
  }
};

// The record of class Kind in the layout of version V (0..10), field by field from the table.
inline std::vector<std::uint8_t> BuildRecord(const TRecordFields& F, int V, const String& Kind) {
  TBytes W;
  // Coordinates and the angle are 10-byte values up to V5 and 4-byte floats from V6 on.
  const auto Real = [&](float X) {
    if (V >= V6) {
      W.F32(X);
    } else {
      W.F80(X);
    }
  };
  W.Str(F.Name, F.NameLength);
  W.I32(F.ShapeId);
  W.I32(F.ShapeIndex);
  W.I32(F.LayerId);
  W.I32(F.ParentIndex);
  W.I32(F.ChildrenCount ? *F.ChildrenCount : std::int32_t(F.Children.size()));
  for (auto I : F.Children) W.I32(I);
  W.I32(std::int32_t(F.LinkLines.size()));
  for (auto I : F.LinkLines) W.I32(I);
  for (const auto* List : {&F.Points, &F.Anchors}) {
    // Comparing the address of the list lets PointCount affect Points but never Anchors. The
    // oldest version writes both counts and no coordinates after them.
    W.I32(List == &F.Points && F.PointCount ? *F.PointCount : std::int32_t(List->size()));
    if (V >= V3) {
      for (const TMyPoint& P : *List) {
        Real(P.X);
        Real(P.Y);
      }
    }
  }
  // InfoPos is written in every version, even the oldest, which leaves out the coordinates of the
  // points.
  if (V >= V6) {
    W.F32(F.InfoPos.X);
    W.F32(F.InfoPos.Y);
  } else {
    W.F80(F.InfoPos.X);
    W.F80(F.InfoPos.Y);
  }
  if (V >= V3) {
    W.I32(F.Tag);
    Real(F.Angle);
  }
  W.Block(F.Pattern, F.PatternSize);
  W.I32(F.BrushColor);
  W.U8(F.BrushStyle);
  W.Str(F.Caption);
  W.I32(F.ColorBegin);
  W.I32(F.ColorEnd);
  W.Str(F.FontName);
  W.U8(F.Charset);
  W.I32(F.FontColor);
  W.I32(F.FontHeight);
  W.I32(F.FontSize);
  W.U8(F.Pitch);
  W.I32(F.PixelsPerInch);
  W.U8(F.FontStyle);
  // V7 alone lacks these eight bytes, so the test is for that one version and not for a range.
  // They are always zero here, as are the two bytes written up to V5 below.
  if (V != V7) W.I64(0);
  W.U8(F.Gradient);
  if (V <= V5) {
    W.U8(0);
    W.U8(0);
  }
  W.Str(F.Info);
  W.I32(F.PenColor);
  W.U8(F.PenMode);
  W.U8(F.PenStyle);
  W.I32(F.PenWidth);
  if (V >= V8) {
    W.I32(F.UserDataCount ? *F.UserDataCount : std::int32_t(F.UserData.size()));
    for (const auto& [K, Val] : F.UserData) {
      W.Str(K);
      W.Str(Val);
    }
  }
  if (V >= V9) {
    W.U8(F.FlipHorz);
    W.U8(F.FlipVert);
    W.U8(F.Visible);
  }
  // Va still lacks this block: it comes after V9 in the order but before Ve.
  if (V >= Ve) {
    W.I32(std::int32_t(F.MultiInfo.size()));
    for (const auto& L : F.MultiInfo) W.Str(L);
    W.U8(F.MultiInfoAlignment);
  }
  if (V >= Vh) {
    W.I32(F.LogHeight);
    W.U8(F.LogUse);
    W.I32(F.LogWidth);
    W.U8(F.Locked);
  }
  // The common part ends here. The arrow block comes before the kind's own, so rule lines and link
  // lines get two extensions, in this order.
  if (IsLineKind(Kind)) {
    W.I32(F.ArrowAngle);
    W.U8(F.ArrowLength);
    W.U8(F.ArrowOffset);
    W.U8(F.ArrowStyle);
  }
  if (Kind == "TMyRuleLine") {
    W.U8(F.ShowUserInfo);
    W.U8(F.TickStyle);
    W.Str(F.UserInfo);
  }
  if (Kind == "TMyLinkLine") {
    W.I32(F.StartShapeIndex);
    W.I32(F.StartAnchor);
    W.I32(F.EndShapeIndex);
    W.I32(F.EndAnchor);
    if (V >= V5) W.U8(F.LinkStyle);
  }
  if (Kind == "TMyText") {
    W.U8(F.IsBorder);
    W.U8(F.IsSolid);
    // Before Va the text record stops after the two flags, and Lines and the alignments are not
    // stored.
    if (V >= Va) {
      W.I32(F.LinesCount ? *F.LinesCount : std::int32_t(F.Lines.size()));
      for (const auto& L : F.Lines) W.Str(L);
      W.U8(F.VAlignment);
      W.U8(F.HAlignment);
      W.U8(F.WordWrap);
    }
  }
  if (Kind == "TMyImage") {
    W.Block(F.ImageBmp);
    W.U8(F.Transparent);
    // The picture block grew in steps: Transparent is in every version, Border from V7, and the
    // grey, brightness and contrast values from V9.
    if (V >= V7) W.U8(F.Border);
    if (V >= V9) {
      W.U8(F.GrayScale);
      W.I32(F.Brightness);
      W.I32(F.Contrast);
    }
  }
  if (Kind == "TMyElliArc") {
    W.U8(F.ArcMode);
    W.U8(F.ArcStyle);
  }
  if (KindIs(Kind, {"TMyLinkPoint", "TMyLineLinkLine"})) W.U8(F.LinkPointSize);
  return W.B;
}

// The length of that record, summed from the sizes in the layout table.
inline std::size_t RecordLength(const TRecordFields& F, int V, const String& Kind) {
  // The sizes are added up without calling BuildRecord, so one can check the other. A change of
  // layout has to be made in both.
  const std::size_t Real = V >= V6 ? 4 : 10;
  const auto S = [](const String& T) { return 4 + T.size(); };
  // Name and four integers: with the default "Shape1" this is 4 + 6 + 16 = 26 bytes.
  std::size_t N = S(F.Name) + 4 * 4;                            // 1-5
  N += 4 + 4 * F.Children.size() + 4 + 4 * F.LinkLines.size();  // 6-7
  const std::size_t PointBytes = V >= V3 ? 2 * Real : 0;        // "XP.2": no coordinates
  // With the default three points and one anchor this is 8 bytes in V2, 4 + 60 + 4 + 20 = 88 from
  // V3 to V5, and 4 + 24 + 4 + 8 = 40 from V6.
  N += 4 + PointBytes * F.Points.size() + 4 + PointBytes * F.Anchors.size();  // 8-11
  N += 2 * (V >= V6 ? 4 : 10);                                                // 12
  if (V >= V3) N += 4 + Real;                                                 // 13-14
  N += 8 + F.Pattern.size() + 4 + 1 + S(F.Caption) + 4 + 4;                   // 15-20
  N += S(F.FontName) + 1 + 4 + 4 + 4 + 1 + 4 + 1;                             // 21-28
  if (V != V7) N += 8;                                                        // 29
  N += 1;                                                                     // 30
  if (V <= V5) N += 2;                                                        // 31
  N += S(F.Info) + 4 + 1 + 1 + 4;                                             // 32-36
  if (V >= V8) {
    N += 4;
    for (const auto& [K, Val] : F.UserData) N += S(K) + S(Val);
  }
  if (V >= V9) N += 3;
  if (V >= Ve) {
    // Four bytes for the count and one for the alignment; each string then adds its own prefix and
    // characters.
    N += 4 + 1;
    for (const auto& L : F.MultiInfo) N += S(L);
  }
  // Height and width take four bytes each, the two flags one each.
  if (V >= Vh) N += 10;
  if (IsLineKind(Kind)) N += 7;
  if (Kind == "TMyRuleLine") N += 2 + S(F.UserInfo);
  if (Kind == "TMyLinkLine") N += 16 + (V >= V5 ? 1 : 0);
  if (Kind == "TMyText") {
    N += 2;
    if (V >= Va) {
      N += 4 + 3;
      for (const auto& L : F.Lines) N += S(L);
    }
  }
  // The 8 is the size prefix of the block and the 1 is Transparent; the 9 is one byte of GrayScale
  // and two integers.
  if (Kind == "TMyImage") N += 8 + F.ImageBmp.size() + 1 + (V >= V7 ? 1 : 0) + (V >= V9 ? 9 : 0);
  if (Kind == "TMyElliArc") N += 2;
  if (KindIs(Kind, {"TMyLinkPoint", "TMyLineLinkLine"})) N += 1;
  return N;
}

// Every field a record stores, as text: two shapes that describe alike hold the same record.
inline String Describe(const TMyShape& S) {
  std::ostringstream O;
  // Nine significant digits are enough to tell any two different floats apart in the text.
  O.precision(9);
  O << "Name=" << S.Name() << " Id=" << S.ShapeId << " Index=" << S.ShapeIndex
    << " Layer=" << S.LayerId << " Parent=" << S.ParentIndex << " Children=";
  for (auto I : S.Children) O << I << ',';
  O << " Links=";
  for (auto I : S.LinkLines) O << I << ',';
  O << " Points=";
  for (auto P : S.Points) O << P.X << ':' << P.Y << ',';
  O << " Anchors=";
  for (auto P : S.Anchors) O << P.X << ':' << P.Y << ',';
  O << " InfoPos=" << S.InfoPos.X << ':' << S.InfoPos.Y << " Tag=" << S.Tag()
    << " Angle=" << S.Angle();
  const TBrush& B = S.Brush();
  O << " Pattern="
    << (B.Bitmap()
            ? std::to_string(B.Bitmap()->Width()) + "x" + std::to_string(B.Bitmap()->Height())
            : String("none"))
    << " BrushColor=" << B.Color() << " BrushStyle=" << int(B.Style()) << " Caption=" << S.Caption()
    << " ColorBegin=" << S.ColorBegin() << " ColorEnd=" << S.ColorEnd();
  const TFont& F = S.Font();
  // The casts to int make enum and byte values print as numbers; a byte streamed directly would
  // appear as a character.
  O << " Font=" << F.Name() << '/' << int(F.Charset()) << '/' << F.Color() << '/' << F.Height()
    << '/' << F.Size() << '/' << int(F.Pitch()) << '/' << F.PixelsPerInch() << '/'
    << F.Style().Raw() << " Gradient=" << int(S.GradientStyle()) << " Info=" << S.Info()
    << " Pen=" << S.Pen().Color() << '/' << int(S.Pen().Mode()) << '/' << int(S.Pen().Style())
    << '/' << S.Pen().Width() << " UserData=";
  // A shape without a user data object prints the same as one whose list is empty.
  if (S.UserData())
    for (const auto& It : S.UserData()->Items) O << It.Key << '=' << It.Value << ',';
  O << " Flips=" << S.IsFlipHorz() << S.IsFlipVert() << " Visible=" << S.Visible() << " MultiInfo=";
  for (int i = 0; i < S.MultiInfo().Count(); ++i) O << S.MultiInfo()[i] << ',';
  O << " MultiAlign=" << int(S.MultiInfoAlignment()) << " Log=" << S.LogHeight() << '/'
    << S.LogUse() << '/' << S.LogWidth() << " Locked=" << S.Locked();
  // The casts are separate tests and not an else chain, so a shape that passes several of them
  // gets several sections.
  if (const auto* L = ShapeCast<TMyLine>(&S))
    O << " Arrow=" << L->ArrowAngle() << '/' << int(L->ArrowLength()) << '/'
      << int(L->ArrowOffset()) << '/' << int(L->ArrowStyle());
  if (const auto* L = ShapeCast<TMyRuleLine>(&S))
    O << " Rule=" << L->ShowUserInfo() << '/' << int(L->TickStyle()) << '/' << L->UserInfo();
  if (const auto* L = ShapeCast<TMyLinkLine>(&S))
    O << " Ends=" << L->StartShapeIndex << '/' << L->StartAnchor << '/' << L->EndShapeIndex << '/'
      << L->EndAnchor << '/' << int(L->LinkLineDrawStyle());
  if (const auto* T = ShapeCast<TMyText>(&S)) {
    O << " Text=" << T->IsBorder() << T->IsSolid() << '/' << int(T->VAlignment()) << '/'
      << int(T->HAlignment()) << '/' << T->WordWrap() << " Lines=";
    for (int i = 0; i < T->Lines().Count(); ++i) O << T->Lines()[i] << ',';
  }
  if (const auto* I = ShapeCast<TMyImage>(&S)) {
    O << " Image=" << I->Bitmap().Width() << 'x' << I->Bitmap().Height() << '/' << I->Transparent()
      << I->Border() << I->GrayScale() << '/' << I->Brightness() << '/' << I->Contrast();
    // An empty bitmap has no pixel to read. The pixel tells apart pictures of equal size that
    // differ there, and the const_cast is only there to reach Canvas() for reading.
    if (!I->Bitmap().Empty())
      O << " Pixel00=" << const_cast<TBitmap&>(I->Bitmap()).Canvas().Pixel(0, 0);
  }
  if (const auto* A = ShapeCast<TMyElliArc>(&S))
    O << " Arc=" << int(A->ArcMode()) << '/' << int(A->ArcStyle());
  if (const auto* P = ShapeCast<TMyLinkPoint>(&S)) O << " Size=" << int(P->Size());
  return O.str();
}

}  // namespace cad::test
