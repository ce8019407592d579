// Shape records: every kind round-trips, every version's layout reads field by field and to
// its last byte, and damaged or cut records leave the shape exactly as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "cad/CadTestSupport.h"
#include "cad/RecordFixture.h"
#include "cad/Records.h"
#include "shapes/RecordsPriv.h"

namespace cad {
namespace {

using test::BuildRecord;
using test::Describe;
using test::KindNames;
using test::RecordVersions;
using test::TRecordFields;

// Gives S a value other than the default in every field its record holds.
void FillEveryField(TZiVAD& Cad, TMyShape& S) {
  // The name has to be one the reader accepts, because a name that starts with a digit, such as
  // "9lives", makes it refuse the whole record.
  S.SetName("Filled_1");
  S.SetCaption("A caption");
  S.SetColorBegin(0x0000FF);
  S.SetColorEnd(0x00FF00);
  S.SetGradientStyle(TGradientStyle::gsDiagonalLF);
  S.SetIsFlipHorz(true);
  S.SetInfo("some info");
  S.Font().SetName("DejaVu Sans");
  S.Font().SetCharset(0);
  S.Font().SetColor(0x0A0B0C);
  // The resolution is set ahead of the size, so that the size of 14 is given to a font that
  // already has its 120 pixels per inch.
  S.Font().SetPixelsPerInch(120);
  S.Font().SetSize(14);
  S.Font().SetPitch(TFontPitch::fpFixed);
  S.Font().SetStyle(TFontStyles{TFontStyle::fsItalic, TFontStyle::fsStrikeOut});
  S.Pen().SetColor(0x101010);
  S.Pen().SetMode(TPenMode::pmMergePenNot);
  S.Pen().SetStyle(TPenStyle::psDashDot);
  S.Pen().SetWidth(4);
  S.Brush().SetColor(0x445566);
  S.Brush().SetStyle(TBrushStyle::bsCross);
  S.SetTag(-77);
  S.UserData()->AddItem("key", "value");
  // An entry with an empty value must come back as an entry of its own, not be taken for a missing
  // one.
  S.UserData()->AddItem("empty", "");
  S.SetVisible(false);
  S.MultiInfo().Add("first line");
  S.MultiInfo().Add("second line");
  S.SetMultiInfoAlignment(TAlignment::taRightJustify);
  S.SetLogHeight(33);
  S.SetLogUse(true);
  S.SetLogWidth(44);
  S.SetLocked(true);
  S.Anchors = {TMyPoint{1.25f, 2.5f}, TMyPoint{-3, 4}};
  S.InfoPos = TMyPoint{7.75f, 8.5f};
  // Relations last: nothing above may walk them.
  S.ShapeId = 99;
  // These indices need not lead to real shapes; they are numbers for the record to carry. They
  // still have to pass the reader's checks: it refuses a relation to the shape's own index, a
  // negative member index and a parent below -1.
  S.LayerId = 5;
  S.ParentIndex = 6;
  S.Children = {7, 8};
  S.LinkLines = {9};
  (void)Cad;
  // The casts below are separate ifs, not an else chain, so an object that passes more than one of
  // them gets the extra fields of each.
  if (auto* L = ShapeCast<TMyLine>(&S)) {
    L->SetArrowAngle(25);
    L->SetArrowLength(17);
    L->SetArrowOffset(2);
    L->SetArrowStyle(TArrowStyle::ALeft);
  }
  if (auto* L = ShapeCast<TMyRuleLine>(&S)) {
    L->SetShowUserInfo(true);
    L->SetTickStyle(TTickStyle::tsNone);
    L->SetUserInfo("12 mm");
  }
  if (auto* L = ShapeCast<TMyLinkLine>(&S)) {
    L->StartShapeIndex = 1;
    L->StartAnchor = 2;
    L->EndShapeIndex = 3;
    L->EndAnchor = 0;
    L->SetLinkLineDrawStyle(TLinkLineDrawStyle::lldsFree);
  }
  if (auto* T = ShapeCast<TMyText>(&S)) {
    T->Lines().Add("hello");
    T->Lines().Add("world");
    T->SetVAlignment(TVAlignment::vaBottom);
    T->SetHAlignment(TAlignment::taLeftJustify);
    T->SetWordWrap(true);
    T->SetIsBorder(true);
    T->SetIsSolid(false);
  }
  if (auto* I = ShapeCast<TMyImage>(&S)) {
    TBitmap B;
    B.SetSize(3, 2);
    B.Canvas().SetPixel(0, 0, 0x123456);
    I->Bitmap().Assign(B);
    I->SetTransparent(true);
    I->SetBorder(true);
    I->SetGrayScale(true);
    // Brightness and contrast must stay in the range the reader takes: 300 and -256 are refused,
    // while -100 and 55 pass and also show that the sign survives.
    I->SetBrightness(-100);
    I->SetContrast(55);
  }
  if (auto* A = ShapeCast<TMyElliArc>(&S)) {
    A->SetArcMode(TArcMode::amEllipse);
    A->SetArcStyle(TArcStyle::asSector);
  }
  if (auto* P = ShapeCast<TMyLinkPoint>(&S)) P->SetSize(21);
}

// =============================================================================================
// Round trip of the current layout
// =============================================================================================

TEST(ShapeRecords, EveryKindRoundTripsEveryField) {
  test::MessageCapture Messages;
  for (const char* Kind : KindNames) {
    SCOPED_TRACE(Kind);
    TZiVAD Cad;
    Cad.SetBounds(0, 0, 400, 300);
    // The 60.5 coordinates would show a reader or writer that rounds to whole numbers on the way.
    TMyShape* S = test::StoreByClass(
        Cad, Kind, {TMyPoint{10, 20}, TMyPoint{60.5f, 20}, TMyPoint{60.5f, 80}, TMyPoint{10, 80}});
    ASSERT_NE(S, nullptr);
    // The angle is set before FillEveryField, which ends by giving the shape made-up relations
    // that no later call on it should walk. As 0.25 is exact in binary, storing it as a single
    // loses nothing.
    S->SetAngle(0.25f);
    FillEveryField(Cad, *S);

    TMemoryStream M;
    S->SaveToStream(M);
    auto Copy = Cad.CreateShapeByClassName(Kind, &Cad);
    // Reader and writer share one stream position, so it has to go back to the start before the
    // copy is read. The position check after the load then finds bytes left over as well as fields
    // skipped at the end.
    M.SetPosition(0);
    Copy->LoadFromStream(M);
    EXPECT_EQ(M.Position(), M.Size()) << "the reader must take exactly what the writer wrote";
    EXPECT_EQ(Describe(*Copy), Describe(*S));
    // Not stored but rebuilt: the centre of the points' box and the gradient pattern, mirrored
    // as the flags say.
    EXPECT_EQ(Copy->Centre, Copy->BoundsCorner(4));
    // A width above 1 makes 0 and W - 1 two different pixels. The source has two different
    // gradient colours and is flipped, so comparing both ends can show a pattern that was rebuilt
    // without the mirroring.
    const int W = S->FillBitmap->Width();
    ASSERT_EQ(Copy->FillBitmap->Width(), W);
    ASSERT_GT(W, 1);
    for (int X : {0, W - 1})
      EXPECT_EQ(Copy->FillBitmap->Canvas().Pixel(X, 0), S->FillBitmap->Canvas().Pixel(X, 0));
  }
}

// A shape whose picture, lines and user data were never used writes the same record as after
// they were used and left empty, and reads back into a shape that writes it again unchanged.
TEST(ShapeRecords, UnusedPartsWriteTheSameRecordAsEmptyOnes) {
  TZiVAD Cad;
  Cad.SetBounds(0, 0, 400, 300);
  const TArrMyPoint Pts = {TMyPoint{10, 20}, TMyPoint{60, 20}, TMyPoint{60, 80}, TMyPoint{10, 80}};
  for (const char* Kind : {"TMyRectangle", "TMyEllipse", "TMyText"}) {
    SCOPED_TRACE(Kind);
    TMyShape* S = test::StoreByClass(Cad, Kind, Pts);
    ASSERT_NE(S, nullptr);
    TMemoryStream Unused;
    // This save has to come before the first call to MultiInfo or UserData, since those calls are
    // what turns an unused part into a used one. Moved below them, it would compare an emptied
    // shape with itself.
    S->SaveToStream(Unused);

    S->MultiInfo().Add("gone");
    S->MultiInfo().Clear();
    S->UserData()->AddItem("k", "v");
    S->UserData()->Items.clear();
    EXPECT_TRUE(S->FillBitmap->Empty());
    TMemoryStream Emptied;
    S->SaveToStream(Emptied);
    // The sizes are asserted first because memcmp reads the same number of bytes from both buffers
    // and would run past the end of a shorter one.
    ASSERT_EQ(Emptied.Size(), Unused.Size());
    EXPECT_EQ(std::memcmp(Emptied.Memory(), Unused.Memory(), std::size_t(Unused.Size())), 0);

    auto Copy = Cad.CreateShapeByClassName(Kind, &Cad);
    Unused.SetPosition(0);
    Copy->LoadFromStream(Unused);
    EXPECT_EQ(Copy->MultiInfo().Count(), 0);
    ASSERT_NE(Copy->UserData(), nullptr);
    EXPECT_EQ(Copy->UserData()->ItemCount(), 0);
    EXPECT_TRUE(Copy->FillBitmap->Empty());
    // The checks above have already asked the copy for its lines and user data. Saving it now
    // shows that looking at empty parts adds nothing to the record.
    TMemoryStream Again;
    Copy->SaveToStream(Again);
    ASSERT_EQ(Again.Size(), Unused.Size());
    EXPECT_EQ(std::memcmp(Again.Memory(), Unused.Memory(), std::size_t(Unused.Size())), 0);
  }
}

// When a record carries a brush pattern, loading it replaces just the bitmap: the reading shape
// keeps its own colour and style, here 0x111111 and bsVertical, and does not take 0x00AA00 from
// the source. Without a pattern the record's colour and style do apply, as the version layout test
// expects.
TEST(ShapeRecords, BrushPatternTravelsAndTheReadersColourStays) {
  TZiVAD Cad;
  TMyRectangle Source(&Cad);
  TBitmap Pattern;
  Pattern.SetSize(8, 8);
  Pattern.Canvas().SetPixel(1, 1, 0x0000FF);
  TBrush B;
  B.SetColor(0x00AA00);
  B.SetBitmap(&Pattern);
  Source.SetBrush(B);
  TMemoryStream M;
  Source.SaveToStream(M);

  TMyRectangle Reader(&Cad);
  Reader.Brush().SetColor(0x111111);
  Reader.Brush().SetStyle(TBrushStyle::bsVertical);
  M.SetPosition(0);
  Reader.LoadFromStream(M);
  ASSERT_NE(Reader.Brush().Bitmap(), nullptr);
  // The reader must hold a bitmap of its own. Pattern is a local of this test, and a shape that
  // pointed to it would depend on a lifetime it does not control.
  EXPECT_NE(Reader.Brush().Bitmap(), &Pattern);
  EXPECT_EQ(Reader.Brush().Bitmap()->Width(), 8);
  EXPECT_EQ(Reader.Brush().Bitmap()->Canvas().Pixel(1, 1), TColor(0x0000FF));
  EXPECT_EQ(Reader.Brush().Color(), TColor(0x111111));
  EXPECT_EQ(Reader.Brush().Style(), TBrushStyle::bsVertical);
}

TEST(ShapeRecords, LongTextsAreCutAt255BytesOnACharacterBoundary) {
  TZiVAD Cad;
  struct Row {
    const char* Label;
    String Text;
    // Number of bytes that survive the limit of 255. After 254 letters a two-byte character takes
    // bytes 255 and 256, so it is dropped and 254 remain. After 253 letters a three-byte character
    // takes bytes 254 to 256, so 253 remain. Whatever follows the dropped character goes too, even
    // if it would fit.
    std::size_t Stored;
  } Rows[] = {
      {"exactly 255", String(255, 'x'), 255},
      {"256 plain", String(256, 'y'), 255},
      // A two-byte character across byte 255 would be cut in two: it goes whole.
      {"character across the cut", String(254, 'a') + "\xC3\xA9" + "zz", 254},
      {"three-byte character", String(253, 'a') + "\xE2\x82\xAC" + "q", 253},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TMyRectangle S(&Cad);
    S.SetCaption(R.Text);
    TMemoryStream M;
    S.SaveToStream(M);
    TMyRectangle Back(&Cad);
    M.SetPosition(0);
    Back.LoadFromStream(M);
    EXPECT_EQ(M.Position(), M.Size());
    EXPECT_EQ(Back.Caption(), R.Text.substr(0, R.Stored));
    // The length rule is also checked on its own, so a failure here points to the cut itself and
    // not to the writing or reading around it.
    EXPECT_EQ(detail::StoredTextLength(R.Text), R.Stored);
  }
}

// A stream that takes only Capacity bytes.
class TShortStream : public TStream {
 public:
  explicit TShortStream(std::size_t Capacity) : FCapacity(Capacity) {}
  std::size_t Read(void*, std::size_t) override { return 0; }
  // Takes what still fits and returns that number without raising, so noticing the short count is
  // up to the caller. FUsed never exceeds FCapacity, which keeps the unsigned subtraction from
  // wrapping. With a capacity of 10, writes of 4 bytes return 4, 4, 2 and then 0.
  std::size_t Write(const void*, std::size_t Count) override {
    const std::size_t N = std::min(Count, FCapacity - FUsed);
    FUsed += N;
    return N;
  }
  // The arguments are ignored: the stream cannot move and reports the number of bytes taken so far
  // as its position.
  std::int64_t Seek(std::int64_t, TSeekOrigin) override { return std::int64_t(FUsed); }

 private:
  std::size_t FCapacity;
  std::size_t FUsed = 0;
};

TEST(ShapeRecords, AFailedWriteRaises) {
  TZiVAD Cad;
  TMyImage S(&Cad);
  TBitmap B;
  // The 16 x 16 picture makes the record longer than 200 bytes, so even the largest capacity below
  // runs out before the end. The other two stop the writer at its first byte and a few bytes in.
  B.SetSize(16, 16);
  S.Bitmap().Assign(B);
  for (std::size_t Capacity : {std::size_t(0), std::size_t(10), std::size_t(200)}) {
    SCOPED_TRACE(Capacity);
    TShortStream Out(Capacity);
    EXPECT_THROW(S.SaveToStream(Out), EWriteError);
  }
}

// A bitmap block whose size is sound but whose content cannot be decoded does not fail the load:
// the picture ends up empty and the notes count it. A block size that is negative or runs past the
// end is different and refuses the whole record, as the damage table shows.
TEST(ShapeRecords, ACompleteBitmapBlockThatDoesNotDecodeGivesNoBitmapAndSaysSo) {
  TZiVAD Cad;
  // A header claiming 2^31 x 2^31 pixels in 70 bytes: refused before the decoder allocates.
  auto Giant = test::TinyBmp();
  // In a BMP file the width starts at byte 18 and the height at byte 22, each four bytes with the
  // lowest first, so 00 00 00 80 reads as 0x80000000.
  for (int At : {18, 22}) {
    Giant[std::size_t(At)] = 0;
    Giant[std::size_t(At + 1)] = 0;
    Giant[std::size_t(At + 2)] = 0;
    Giant[std::size_t(At + 3)] = 0x80;
  }
  const std::pair<const char*, std::vector<std::uint8_t>> Blocks[] = {
      {"not a bitmap at all", std::vector<std::uint8_t>(40, 0xEE)},
      {"far more pixels than bytes", Giant},
  };
  for (const auto& [Label, Block] : Blocks) {
    SCOPED_TRACE(Label);
    TRecordFields F;
    F.ImageBmp = Block;
    TMyImage S(&Cad);
    // The shape starts with a picture, so finding it empty afterwards proves that the load removed
    // the old one and did not just leave a new shape as it was.
    TBitmap Old;
    Old.SetSize(4, 4);
    S.Bitmap().Assign(Old);
    test::TInputStream M(BuildRecord(F, test::Vh, "TMyImage"));
    TRecordNotes Notes;
    LoadShapeRecord(S, M, &Notes);
    EXPECT_EQ(Notes.BitmapsDropped, 1);
    EXPECT_TRUE(S.Bitmap().Empty());
    // The stated block size lets the reader step over content it cannot decode and go on at the
    // right byte, which is why the contrast further on still comes out right.
    EXPECT_EQ(M.Position(), M.Size());
    EXPECT_EQ(S.Contrast(), F.Contrast);  // the rest of the record was read
  }
}

// Found by the fuzzer: extreme font sizes and resolutions overflowed the size conversion.
TEST(ShapeRecords, ExtremeFontNumbersStayWithinTheFontsLimits) {
  TZiVAD Cad;
  TRecordFields F;
  // The smallest 32-bit integer has no positive counterpart, so plain negation overflows, and
  // multiplying by the largest resolution overflows for nearly every size. Both have to be dealt
  // with before or during the conversion.
  F.FontSize = std::numeric_limits<std::int32_t>::min();
  F.FontHeight = std::numeric_limits<std::int32_t>::min();
  F.PixelsPerInch = std::numeric_limits<std::int32_t>::max();
  test::TInputStream M(BuildRecord(F, test::Vh, "TMyText"));
  TMyText S(&Cad);
  S.LoadFromStream(M);
  // The height is held at a limit with its sign kept, and the record is not refused. The
  // resolution passes through unchanged; a resolution of 0, by contrast, does refuse the record.
  EXPECT_EQ(S.Font().Height(), -10000);
  EXPECT_EQ(S.Font().PixelsPerInch(), F.PixelsPerInch);
  EXPECT_LE(std::abs(S.Font().Size()), std::numeric_limits<int>::max());
}

TEST(ShapeRecords, UserDataWithARepeatedKeyKeepsTheFirstValue) {
  TZiVAD Cad;
  TRecordFields F;
  F.UserData = {{"k", "first"}, {"k", "second"}, {"j", "x"}};
  test::TInputStream M(BuildRecord(F, test::Vh, "TMyRectangle"));
  TMyRectangle S(&Cad);
  S.LoadFromStream(M);
  // Three entries give two items: the second "k" is dropped without leaving a gap, so "j" moves up
  // to index 1. The count is asserted because the lines below index the items directly.
  ASSERT_EQ(S.UserData()->ItemCount(), 2);
  EXPECT_EQ(S.UserData()->Items[0].Value, "first");
  EXPECT_EQ(S.UserData()->Items[1].Key, "j");
}

TEST(ShapeRecords, ARuleLineCopyKeepsWhatItShows) {
  TZiVAD Cad;
  TMyRuleLine A(&Cad);
  A.SetShowUserInfo(true);
  A.SetTickStyle(TTickStyle::tsNone);
  A.SetUserInfo("label");
  TMyRuleLine B(&Cad);
  B.AssignShape(A);
  EXPECT_TRUE(B.ShowUserInfo());
  EXPECT_EQ(B.TickStyle(), TTickStyle::tsNone);
  EXPECT_EQ(B.UserInfo(), "label");
}

// =============================================================================================
// Extended values
// =============================================================================================

TEST(ShapeRecords, ExtendedValuesDecodeExactly) {
  // Zero is here with both signs because they compare equal but differ in one stored bit. 1 +
  // 2^-63 sets the lowest of the 64 significand bits. 2^-16400 is below 2^-16382, the smallest
  // normal value, yet still has an exact subnormal form.
  const long double Values[] = {0.0L,
                                -0.0L,
                                1.0L,
                                -2.5L,
                                1.0L + std::ldexp(1.0L, -63),  // every significand bit counts
                                std::ldexp(1.0L, -16400),      // below the normal range
                                std::numeric_limits<long double>::max(),
                                3.14159265358979323851L};
  for (long double V : Values) {
    SCOPED_TRACE(double(V));
    std::uint8_t B[10];
    detail::EncodeExtended(V, B);
    // A long double takes 16 bytes in memory on x86-64, but just the first 10 hold the value. The
    // other six are padding with no fixed content, so the comparison stops at 10.
    std::uint8_t Native[16] = {};
    std::memcpy(Native, &V, sizeof(long double));
    EXPECT_EQ(std::memcmp(B, Native, 10), 0) << "the 80-bit layout of x86-64";
    const long double Back = detail::DecodeExtended(B);
    EXPECT_EQ(Back, V);
    // The equality above cannot tell -0.0 from 0.0, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(Back), std::signbit(V));
  }
  // Bytes run from lowest to highest: eight of significand, then two of sign and exponent. An
  // exponent of 0x7FFF with just the top significand bit set is infinity; further bits below it,
  // as in the next array, make it a NaN.
  std::uint8_t Inf[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
  EXPECT_TRUE(std::isinf(detail::DecodeExtended(Inf)));
  std::uint8_t Nan[10] = {1, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
  EXPECT_TRUE(std::isnan(detail::DecodeExtended(Nan)));
}

// =============================================================================================
// Every version's layout, for every kind
// =============================================================================================

class VersionLayouts : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(VersionLayouts, ReadsEveryFieldAndExactlyItsLength) {
  const int V = std::get<0>(GetParam());
  const String Kind = KindNames[std::get<1>(GetParam())];
  using namespace test;
  TZiVAD Cad;
  Cad.FormatVersion = RecordVersions[V];
  TRecordFields F;
  const auto Bytes = BuildRecord(F, V, Kind);
  // The fixture's length is checked against a separate calculation first, so a mistake in building
  // the record is not blamed on the reader.
  ASSERT_EQ(Bytes.size(), RecordLength(F, V, Kind));

  auto S = Cad.CreateShapeByClassName(Kind, &Cad);
  // Fresh is never loaded. It supplies the defaults expected for fields that the version under
  // test does not store, so these expectations follow the constructors and are not written out as
  // numbers.
  const auto Fresh = Cad.CreateShapeByClassName(Kind, &Cad);
  test::TInputStream M(Bytes);
  S->LoadFromStream(M);
  EXPECT_EQ(M.Position(), std::int64_t(Bytes.size()));

  EXPECT_EQ(S->Name(), F.Name);
  EXPECT_EQ(S->ShapeId, F.ShapeId);
  EXPECT_EQ(S->ShapeIndex, F.ShapeIndex);
  EXPECT_EQ(S->LayerId, F.LayerId);
  EXPECT_EQ(S->ParentIndex, F.ParentIndex);
  EXPECT_EQ(S->Children, (TMyShapeNo{1, 2}));
  EXPECT_EQ(S->LinkLines, (TMyShapeNo{4}));
  ASSERT_EQ(S->Points.size(), F.Points.size());
  ASSERT_EQ(S->Anchors.size(), F.Anchors.size());
  // V2 records hold the number of points but no coordinates, so the points arrive in the right
  // number, all at the origin. The anchors behave the same way.
  for (std::size_t i = 0; i < F.Points.size(); ++i)
    EXPECT_EQ(S->Points[i], V == V2 ? TMyPoint{} : F.Points[i]);
  EXPECT_EQ(S->Anchors[0], V == V2 ? TMyPoint{} : F.Anchors[0]);
  EXPECT_EQ(S->InfoPos, F.InfoPos);
  // From here on a test such as V >= V3 says from which layout a field is stored. It relies on the
  // version constants rising in the order of RecordVersions.
  EXPECT_EQ(S->Tag(), V >= V3 ? F.Tag : Fresh->Tag());
  EXPECT_EQ(S->Angle(), V >= V3 ? F.Angle : Fresh->Angle());
  // The fixture has no pattern by default, and so the colour and style below must come from the
  // record.
  EXPECT_EQ(S->Brush().Bitmap(), nullptr);
  EXPECT_EQ(S->Brush().Color(), TColor(F.BrushColor));
  EXPECT_EQ(int(S->Brush().Style()), F.BrushStyle);
  EXPECT_EQ(S->Caption(), F.Caption);
  EXPECT_EQ(S->ColorBegin(), TColor(F.ColorBegin));
  EXPECT_EQ(S->ColorEnd(), TColor(F.ColorEnd));
  EXPECT_EQ(S->Font().Name(), F.FontName);
  EXPECT_EQ(S->Font().Charset(), F.Charset);
  EXPECT_EQ(S->Font().Color(), TColor(F.FontColor));
  EXPECT_EQ(S->Font().Height(), F.FontHeight);
  EXPECT_EQ(int(S->Font().Pitch()), F.Pitch);
  EXPECT_EQ(S->Font().PixelsPerInch(), F.PixelsPerInch);
  EXPECT_EQ(S->Font().Style().Raw(), F.FontStyle);
  EXPECT_EQ(int(S->GradientStyle()), F.Gradient);
  EXPECT_EQ(S->Info(), F.Info);
  EXPECT_EQ(S->Pen().Color(), TColor(F.PenColor));
  EXPECT_EQ(int(S->Pen().Mode()), F.PenMode);
  EXPECT_EQ(int(S->Pen().Style()), F.PenStyle);
  EXPECT_EQ(S->Pen().Width(), F.PenWidth);
  EXPECT_EQ(S->UserData()->ItemCount(), V >= V8 ? 2 : 0);
  EXPECT_EQ(S->IsFlipHorz(), V >= V9 ? bool(F.FlipHorz) : false);
  EXPECT_EQ(S->Visible(), V >= V9 ? bool(F.Visible) : true);
  EXPECT_EQ(S->MultiInfo().Count(), V >= Ve ? 2 : 0);
  EXPECT_EQ(int(S->MultiInfoAlignment()),
            V >= Ve ? F.MultiInfoAlignment : int(Fresh->MultiInfoAlignment()));
  EXPECT_EQ(S->LogHeight(), V >= Vh ? F.LogHeight : Fresh->LogHeight());
  EXPECT_EQ(S->LogWidth(), V >= Vh ? F.LogWidth : Fresh->LogWidth());
  EXPECT_EQ(S->Locked(), V >= Vh);
  EXPECT_EQ(S->Centre, S->BoundsCorner(4));

  if (auto* L = ShapeCast<TMyLine>(S.get())) {
    EXPECT_EQ(L->ArrowAngle(), F.ArrowAngle);
    EXPECT_EQ(L->ArrowLength(), F.ArrowLength);
    EXPECT_EQ(L->ArrowOffset(), F.ArrowOffset);
    EXPECT_EQ(int(L->ArrowStyle()), F.ArrowStyle);
  }
  if (auto* L = ShapeCast<TMyRuleLine>(S.get())) {
    EXPECT_TRUE(L->ShowUserInfo());
    EXPECT_EQ(int(L->TickStyle()), F.TickStyle);
    EXPECT_EQ(L->UserInfo(), F.UserInfo);
  }
  if (auto* L = ShapeCast<TMyLinkLine>(S.get())) {
    EXPECT_EQ(L->StartShapeIndex, F.StartShapeIndex);
    EXPECT_EQ(L->StartAnchor, F.StartAnchor);
    EXPECT_EQ(L->EndShapeIndex, F.EndShapeIndex);
    EXPECT_EQ(L->EndAnchor, F.EndAnchor);
    const auto* FreshLink = ShapeCast<TMyLinkLine>(Fresh.get());
    EXPECT_EQ(L->LinkLineDrawStyle(),
              V >= V5 ? TLinkLineDrawStyle(F.LinkStyle) : FreshLink->LinkLineDrawStyle());
  }
  if (auto* T = ShapeCast<TMyText>(S.get())) {
    EXPECT_EQ(T->IsBorder(), bool(F.IsBorder));
    EXPECT_EQ(T->IsSolid(), bool(F.IsSolid));
    const auto* FreshText = ShapeCast<TMyText>(Fresh.get());
    EXPECT_EQ(T->Lines().Count(), V >= Va ? 2 : FreshText->Lines().Count());
    EXPECT_EQ(T->VAlignment(), V >= Va ? TVAlignment(F.VAlignment) : FreshText->VAlignment());
    EXPECT_EQ(T->WordWrap(), V >= Va ? bool(F.WordWrap) : FreshText->WordWrap());
  }
  if (auto* I = ShapeCast<TMyImage>(S.get())) {
    EXPECT_EQ(I->Bitmap().Width(), 2);
    EXPECT_EQ(I->Bitmap().Canvas().Pixel(0, 0), TColor(0x334180));
    EXPECT_TRUE(I->Transparent());
    // These flags are set in the fixture's record, so the expected value is simply whether the
    // layout stores them; older records must leave them off.
    EXPECT_EQ(I->Border(), V >= V7);
    EXPECT_EQ(I->GrayScale(), V >= V9);
    EXPECT_EQ(I->Brightness(), V >= V9 ? F.Brightness : 0);
    EXPECT_EQ(I->Contrast(), V >= V9 ? F.Contrast : 0);
  }
  if (auto* A = ShapeCast<TMyElliArc>(S.get())) {
    EXPECT_EQ(int(A->ArcMode()), F.ArcMode);
    EXPECT_EQ(int(A->ArcStyle()), F.ArcStyle);
  }
  if (auto* P = ShapeCast<TMyLinkPoint>(S.get())) {
    EXPECT_EQ(P->Size(), F.LinkPointSize);
  }
}

// Range leaves out its upper end, so this runs versions 0 to 10 with kinds 0 to 14, 165 cases. An
// entry added to RecordVersions or KindNames is not run until the matching bound grows.
INSTANTIATE_TEST_SUITE_P(AllVersionsAllKinds, VersionLayouts,
                         ::testing::Combine(::testing::Range(0, 11), ::testing::Range(0, 15)),
                         [](const auto& Info) {
                           String V = RecordVersions[std::get<0>(Info.param)];
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the dot has to go: "XP.5" with TMyLine becomes
                           // "XP5_TMyLine".
                           V.erase(V.find('.'), 1);
                           return V + "_" + KindNames[std::get<1>(Info.param)];
                         });

// =============================================================================================
// Cut and damaged records
// =============================================================================================

TEST(ShapeRecords, ARecordCutAtAnyByteRaisesAndChangesNothing) {
  for (int V : {test::V5, test::Vh}) {
    for (const char* Kind : KindNames) {
      SCOPED_TRACE(String(RecordVersions[V]) + " " + Kind);
      TZiVAD Cad;
      Cad.FormatVersion = RecordVersions[V];
      TRecordFields F;
      // A pattern is added so that some of the cuts fall inside a bitmap block too.
      F.Pattern = test::TinyBmp();
      const auto Bytes = BuildRecord(F, V, Kind);
      auto S = Cad.CreateShapeByClassName(Kind, &Cad);
      // The shape gets a name and a point of its own, so that a failed load that clears fields is
      // noticed as well as one that fills them.
      S->SetName("Before");
      S->Points = {TMyPoint{1, 1}};
      const String Before = Describe(*S);
      // Cuts run from an empty stream to one that lacks just the last byte. The full length is
      // left out because that record must load.
      for (std::size_t Cut = 0; Cut < Bytes.size(); ++Cut) {
        test::TInputStream M(
            std::vector<std::uint8_t>(Bytes.begin(), Bytes.begin() + std::ptrdiff_t(Cut)));
        EXPECT_THROW(S->LoadFromStream(M), EReadError) << "cut at " << Cut;
        // The same shape serves all the cuts, so this has to stop the test: once a load has
        // changed the shape, later comparisons with Before say nothing about their own cut.
        ASSERT_EQ(Describe(*S), Before) << "cut at " << Cut;
      }
    }
  }
}

struct DamageRow {
  const char* Label;
  // An index into RecordVersions, given through the version constants; it selects both the layout
  // that is built and the one that is read.
  int Version;
  const char* Kind;
  // Changes the fields before the record is built, so the rest of the record stays well formed and
  // the damage is the sole reason to refuse it. The lambdas in the table capture nothing and
  // therefore convert to this plain pointer.
  void (*Damage)(TRecordFields&);
};

// Byte offset of the first point's X in a record of F (after name, ids, relations, count).
std::size_t FirstPointOffset(const TRecordFields& F) {
  // The name takes four bytes of length plus its text, the ids 16; each relation list takes a
  // four-byte count and four bytes per entry, and the point count takes the last four. With two
  // children, one link line and a name of n bytes that makes 4 + n + 16 + 4 + 8 + 4 + 4 + 4 = 44 +
  // n.
  return 4 + F.Name.size() + 16 + 4 + 4 * F.Children.size() + 4 + 4 * F.LinkLines.size() + 4;
}

// The labels become test names, so they must be unique and made of letters, digits and
// underscores. Rows that depend on a kind's own fields name that kind, since the other kinds do
// not store the field.
const DamageRow DamageRows[] = {
    {"negative_children_count", test::Vh, "TMyRectangle",
     [](TRecordFields& F) { F.ChildrenCount = -1; }},
    {"huge_children_count", test::Vh, "TMyRectangle",
     [](TRecordFields& F) { F.ChildrenCount = 0x7FFFFFFF; }},
    {"point_count_beyond_the_bytes", test::Vh, "TMyPolyLine",
     [](TRecordFields& F) { F.PointCount = 0x10000000; }},
    // No coordinates follow in "XP.2": only the cap stops this count.
    {"coordinateless_point_count_above_cap", test::V2, "TMyPolyLine",
     [](TRecordFields& F) { F.PointCount = 1 << 20; }},
    {"negative_point_count", test::V6, "TMyPolyLine", [](TRecordFields& F) { F.PointCount = -5; }},
    {"negative_name_length", test::Vh, "TMyRectangle",
     [](TRecordFields& F) {
       // The text is cleared so that no name bytes follow the negative length.
       F.Name.clear();
       F.NameLength = -1;
     }},
    {"invalid_name", test::Vh, "TMyRectangle", [](TRecordFields& F) { F.Name = "9lives"; }},
    {"negative_bitmap_size", test::Vh, "TMyRectangle",
     [](TRecordFields& F) { F.PatternSize = -1; }},
    {"bitmap_size_past_the_end", test::Vh, "TMyRectangle",
     [](TRecordFields& F) { F.PatternSize = 1 << 20; }},
    {"bitmap_size_above_the_largest_bitmap", test::Vh, "TMyRectangle",
     [](TRecordFields& F) { F.PatternSize = std::int64_t(1) << 40; }},
    {"huge_user_data_count", test::Vh, "TMyRectangle",
     [](TRecordFields& F) { F.UserDataCount = 0x40000000; }},
    {"negative_text_line_count", test::Vh, "TMyText", [](TRecordFields& F) { F.LinesCount = -3; }},
    {"brush_style_8", test::Vh, "TMyRectangle", [](TRecordFields& F) { F.BrushStyle = 8; }},
    {"pen_mode_16", test::Vh, "TMyRectangle", [](TRecordFields& F) { F.PenMode = 16; }},
    {"pen_style_7", test::Vh, "TMyRectangle", [](TRecordFields& F) { F.PenStyle = 7; }},
    {"gradient_style_24", test::Vh, "TMyRectangle", [](TRecordFields& F) { F.Gradient = 24; }},
    {"font_pitch_3", test::Vh, "TMyRectangle", [](TRecordFields& F) { F.Pitch = 3; }},
    {"font_style_unknown_bit", test::Vh, "TMyRectangle",
     [](TRecordFields& F) { F.FontStyle = 0x10; }},
    {"alignment_3", test::Vh, "TMyRectangle", [](TRecordFields& F) { F.MultiInfoAlignment = 3; }},
    {"boolean_2", test::Vh, "TMyRectangle", [](TRecordFields& F) { F.Visible = 2; }},
    {"arrow_style_4", test::Vh, "TMyLine", [](TRecordFields& F) { F.ArrowStyle = 4; }},
    {"tick_style_2", test::Vh, "TMyRuleLine", [](TRecordFields& F) { F.TickStyle = 2; }},
    {"link_style_2", test::Vh, "TMyLinkLine", [](TRecordFields& F) { F.LinkStyle = 2; }},
    {"arc_style_3", test::Vh, "TMyElliArc", [](TRecordFields& F) { F.ArcStyle = 3; }},
    {"vertical_alignment_3", test::Vh, "TMyText", [](TRecordFields& F) { F.VAlignment = 3; }},
    {"nan_coordinate", test::Vh, "TMyRectangle",
     [](TRecordFields& F) { F.Points[1].Y = std::numeric_limits<float>::quiet_NaN(); }},
    {"infinite_angle", test::Vh, "TMyRectangle",
     [](TRecordFields& F) { F.Angle = std::numeric_limits<float>::infinity(); }},
    {"nan_info_position", test::V9, "TMyRectangle",
     [](TRecordFields& F) { F.InfoPos.X = std::numeric_limits<float>::quiet_NaN(); }},
    {"font_pixels_per_inch_0", test::Vh, "TMyRectangle",
     [](TRecordFields& F) { F.PixelsPerInch = 0; }},
    {"negative_pen_width", test::Vh, "TMyRectangle", [](TRecordFields& F) { F.PenWidth = -1; }},
    {"brightness_300", test::Vh, "TMyImage", [](TRecordFields& F) { F.Brightness = 300; }},
    {"contrast_minus_256", test::Vh, "TMyImage", [](TRecordFields& F) { F.Contrast = -256; }},
    {"parent_is_itself", test::Vh, "TMyGroup",
     [](TRecordFields& F) { F.ParentIndex = F.ShapeIndex; }},
    {"member_is_itself", test::Vh, "TMyGroup",
     [](TRecordFields& F) { F.Children = {F.ShapeIndex}; }},
    {"negative_member_index", test::Vh, "TMyGroup", [](TRecordFields& F) { F.Children = {-2}; }},
    {"parent_below_minus_1", test::Vh, "TMyGroup", [](TRecordFields& F) { F.ParentIndex = -2; }},
    {"link_line_is_itself", test::Vh, "TMyRectangle",
     [](TRecordFields& F) { F.LinkLines = {F.ShapeIndex}; }},
    {"connector_ends_at_itself", test::Vh, "TMyLinkLine",
     [](TRecordFields& F) { F.EndShapeIndex = F.ShapeIndex; }},
    {"connector_anchor_below_minus_1", test::Vh, "TMyLinkLine",
     [](TRecordFields& F) { F.StartAnchor = -7; }},
};

class DamagedRecords : public ::testing::TestWithParam<DamageRow> {};

// The bad value may sit far into the record, after many good fields have been read. The reader
// must therefore not leave those fields in the shape when it raises, which the comparison of the
// two descriptions checks.
TEST_P(DamagedRecords, AreRefusedAndChangeNothing) {
  const DamageRow& Row = GetParam();
  TZiVAD Cad;
  Cad.FormatVersion = RecordVersions[Row.Version];
  TRecordFields F;
  Row.Damage(F);
  const auto Bytes = BuildRecord(F, Row.Version, Row.Kind);
  auto S = Cad.CreateShapeByClassName(Row.Kind, &Cad);
  S->SetName("Untouched");
  const String Before = Describe(*S);
  test::TInputStream M(Bytes);
  EXPECT_THROW(S->LoadFromStream(M), EReadError);
  EXPECT_EQ(Describe(*S), Before);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedRecords, ::testing::ValuesIn(DamageRows),
                         [](const auto& Info) { return String(Info.param.Label); });

TEST(ShapeRecords, AnExtendedValueBeyondTheSingleRangeIsRefused) {
  TZiVAD Cad;
  // This layout stores coordinates as 10-byte extended values, which can hold numbers that a
  // single cannot.
  Cad.FormatVersion = "XP.5";
  TRecordFields F;
  auto Bytes = BuildRecord(F, test::V5, "TMyRectangle");
  std::uint8_t Huge[10];
  // 2^200 is an ordinary number in the 80-bit form, but the largest single lies just below 2^128.
  // A plain conversion would turn it into infinity.
  detail::EncodeExtended(std::ldexp(1.0L, 200), Huge);
  // Exactly the ten bytes of the first point's X are replaced, so the record keeps its length and
  // its other fields.
  std::memcpy(Bytes.data() + FirstPointOffset(F), Huge, 10);
  TMyRectangle S(&Cad);
  test::TInputStream M(Bytes);
  EXPECT_THROW(S.LoadFromStream(M), EReadError);
  EXPECT_TRUE(S.Points.empty());
}

TEST(ShapeRecords, AVersionOutsideTheElevenIsRefusedBeforeReading) {
  TRecordFields F;
  const auto Bytes = BuildRecord(F, test::Vh, "TMyRectangle");
  // The version has to match exactly: a space on either side, another letter case, an added suffix
  // or an unknown letter is enough for a refusal. The bytes themselves are a sound "XP.h" record,
  // so the version text alone decides.
  for (const char* Version : {" XP.h", "XP.h ", "xp.h", "XP.h.3", "XP.z", ""}) {
    SCOPED_TRACE(String("\"") + Version + "\"");
    TZiVAD Cad;
    Cad.FormatVersion = Version;
    TMyRectangle S(&Cad);
    test::TInputStream M(Bytes);
    EXPECT_THROW(S.LoadFromStream(M), EReadError);
    // A position of 0 shows that the version is checked before the first byte is taken, so the
    // caller's stream stays where it was.
    EXPECT_EQ(M.Position(), 0);
    EXPECT_EQ(S.Name(), "");
  }
}

}  // namespace
}  // namespace cad
