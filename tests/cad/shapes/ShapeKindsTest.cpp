// The shape kinds: what each takes from the surface when it is made, its own settings, and what
// its copy carries over (the journal keeps its snapshots by copying).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cad/cad.h"

using namespace cad;

namespace {

// The surface serves as the template for new shapes: their constructors read its settings. A test
// must therefore change the surface before it makes the shape it checks.
class ShapeKindsTest : public ::testing::Test {
 protected:
  void SetUp() override { Surface.SetBounds(0, 0, 400, 300); }
  TZiVAD Surface;
};

TEST_F(ShapeKindsTest, LinesTakeTheSurfaceArrowSettings) {
  Surface.SetArrowStyle(TArrowStyle::ADouble);
  Surface.SetArrowLength(40);
  Surface.SetArrowAngle(25);
  Surface.SetArrowOffset(3);
  Surface.SetLinkLineDrawStyle(TLinkLineDrawStyle::lldsFree);

  TMyLine Line(&Surface);
  EXPECT_EQ(Line.ArrowStyle(), TArrowStyle::ADouble);
  EXPECT_EQ(Line.ArrowLength(), 40);
  EXPECT_EQ(Line.ArrowAngle(), 25);
  EXPECT_EQ(Line.ArrowOffset(), 3);

  // Polylines and polygons start without arrowheads; the rest of the template stays.
  TMyPolyLine Poly(&Surface);
  // Only the arrow style is reset for these two kinds. It is a starting value and not a ban, as
  // setting ALeft on the polyline shows.
  TMyPolygon Gon(&Surface);
  EXPECT_EQ(Poly.ArrowStyle(), TArrowStyle::ANone);
  EXPECT_EQ(Gon.ArrowStyle(), TArrowStyle::ANone);
  EXPECT_EQ(Poly.ArrowLength(), 40);
  Poly.SetArrowStyle(TArrowStyle::ALeft);
  EXPECT_EQ(Poly.ArrowStyle(), TArrowStyle::ALeft);

  TMyLinkLine Link(&Surface);
  EXPECT_EQ(Link.LinkLineDrawStyle(), TLinkLineDrawStyle::lldsFree);
  EXPECT_EQ(Link.ArrowStyle(), TArrowStyle::ADouble);
  // An index of -1 means that the end is not attached; 0 would not do, since anchor indexes start
  // there.
  EXPECT_EQ(Link.StartShapeIndex, -1);
  EXPECT_EQ(Link.StartAnchor, -1);
  EXPECT_EQ(Link.EndShapeIndex, -1);
  EXPECT_EQ(Link.EndAnchor, -1);
  EXPECT_TRUE(Link.AutoRoute);
  EXPECT_EQ(Link.HopSize, 8);
}

TEST_F(ShapeKindsTest, RuleLineKeepsOnlyTheSurfaceArrowOffset) {
  // Every setting here differs from what the rule line should end up with, so a value wrongly
  // taken from the surface would show: length 40 against 20, angle 25 against 10, font size 14
  // against 8.
  Surface.SetArrowStyle(TArrowStyle::ANone);
  Surface.SetArrowLength(40);
  Surface.SetArrowAngle(25);
  Surface.SetArrowOffset(3);
  Surface.Font().SetSize(14);
  TMyRuleLine R(&Surface);
  EXPECT_EQ(R.ArrowStyle(), TArrowStyle::ADouble);
  EXPECT_EQ(R.ArrowLength(), 20);
  EXPECT_EQ(R.ArrowAngle(), 10);
  EXPECT_EQ(R.ArrowOffset(), 3);
  EXPECT_EQ(R.Font().Size(), 8);
  EXPECT_EQ(R.TickStyle(), TTickStyle::tsLine);
  EXPECT_FALSE(R.ShowUserInfo());
  EXPECT_TRUE(R.UserInfo().empty());
}

TEST_F(ShapeKindsTest, BoxKindsAndCurvesStartWithTheirOwnSettings) {
  TMyText T(&Surface);
  EXPECT_EQ(T.Lines().Count(), 0);
  EXPECT_EQ(T.HAlignment(), TAlignment::taCenter);
  EXPECT_EQ(T.VAlignment(), TVAlignment::vaMiddle);
  EXPECT_FALSE(T.WordWrap());
  EXPECT_FALSE(T.IsBorder());
  EXPECT_TRUE(T.IsSolid());

  // A new image holds an empty bitmap rather than none, so Bitmap() can be used before a picture
  // is set. Brightness and contrast start at 0, the middle of their range of -255 to 255.
  TMyImage I(&Surface);
  EXPECT_TRUE(I.Bitmap().Empty());
  EXPECT_FALSE(I.Border());
  EXPECT_FALSE(I.GrayScale());
  EXPECT_FALSE(I.Transparent());
  EXPECT_EQ(I.Brightness(), 0);
  EXPECT_EQ(I.Contrast(), 0);

  TMyLinkPoint LP(&Surface);
  TMyLineLinkLine J(&Surface);
  EXPECT_EQ(LP.Size(), 8);
  EXPECT_EQ(J.Size(), 8);

  TMyElliArc A(&Surface);
  EXPECT_EQ(A.ArcMode(), TArcMode::amCircle);
  EXPECT_EQ(A.ArcStyle(), TArcStyle::asArc);
}

TEST_F(ShapeKindsTest, EachKindCopiesItsOwnSettings) {
  {
    SCOPED_TRACE("line");
    // The pattern of the blocks below: source and target start alike, only the source is changed,
    // and the target must then show the changed values. A setting that AssignShape forgot would
    // still have its starting value in the target.
    TMyLine S(&Surface), T(&Surface);
    S.SetArrowStyle(TArrowStyle::ARight);
    S.SetArrowLength(7);
    S.SetArrowAngle(33);
    S.SetArrowOffset(2);
    T.AssignShape(S);
    EXPECT_EQ(T.ArrowStyle(), TArrowStyle::ARight);
    EXPECT_EQ(T.ArrowLength(), 7);
    EXPECT_EQ(T.ArrowAngle(), 33);
    EXPECT_EQ(T.ArrowOffset(), 2);
  }
  {
    SCOPED_TRACE("rule line: the text and the display switches (a snapshot is a copy)");
    TMyRuleLine S(&Surface), T(&Surface);
    S.SetUserInfo("10 m");
    S.SetShowUserInfo(true);
    S.SetTickStyle(TTickStyle::tsNone);
    S.SetArrowLength(9);
    T.AssignShape(S);
    EXPECT_EQ(T.UserInfo(), "10 m");
    EXPECT_EQ(T.ArrowLength(), 9);
    EXPECT_TRUE(T.ShowUserInfo());
    EXPECT_EQ(T.TickStyle(), TTickStyle::tsNone);
  }
  {
    SCOPED_TRACE("link line: the ends and the style, not the routing state");
    TMyLinkLine S(&Surface), T(&Surface);
    S.StartShapeIndex = 1;
    S.StartAnchor = 2;
    S.EndShapeIndex = 3;
    S.EndAnchor = 4;
    S.SetLinkLineDrawStyle(TLinkLineDrawStyle::lldsFree);
    // Changed in the source only to show that they do not travel: the target keeps its own
    // starting values, true and 8.
    S.AutoRoute = false;
    S.HopSize = 3;
    T.AssignShape(S);
    EXPECT_EQ(T.StartShapeIndex, 1);
    EXPECT_EQ(T.StartAnchor, 2);
    EXPECT_EQ(T.EndShapeIndex, 3);
    EXPECT_EQ(T.EndAnchor, 4);
    EXPECT_EQ(T.LinkLineDrawStyle(), TLinkLineDrawStyle::lldsFree);
    EXPECT_TRUE(T.AutoRoute);
    EXPECT_EQ(T.HopSize, 8);
  }
  {
    SCOPED_TRACE("text");
    TMyText S(&Surface), T(&Surface);
    S.Lines().Add("one");
    S.Lines().Add("two");
    S.SetHAlignment(TAlignment::taRightJustify);
    S.SetVAlignment(TVAlignment::vaBottom);
    S.SetWordWrap(true);
    S.SetIsBorder(true);
    S.SetIsSolid(false);
    // The copy must replace the target's lines, not append to them. Text() ends each line with a
    // newline, the last one included.
    T.Lines().Add("old");
    T.AssignShape(S);
    EXPECT_EQ(T.Lines().Text(), "one\ntwo\n");
    EXPECT_EQ(T.HAlignment(), TAlignment::taRightJustify);
    EXPECT_EQ(T.VAlignment(), TVAlignment::vaBottom);
    EXPECT_TRUE(T.WordWrap());
    EXPECT_TRUE(T.IsBorder());
    EXPECT_FALSE(T.IsSolid());
  }
  {
    SCOPED_TRACE("arc");
    TMyElliArc S(&Surface), T(&Surface);
    S.SetArcMode(TArcMode::amEllipse);
    S.SetArcStyle(TArcStyle::asSector);
    T.AssignShape(S);
    EXPECT_EQ(T.ArcMode(), TArcMode::amEllipse);
    EXPECT_EQ(T.ArcStyle(), TArcStyle::asSector);
  }
  {
    SCOPED_TRACE("a line copied into a polygon keeps its arrows; a rectangle has none to give");
    TMyLine S(&Surface);
    S.SetArrowLength(5);
    TMyPolygon T(&Surface);
    T.AssignShape(S);
    EXPECT_EQ(T.ArrowLength(), 5);
    TMyRectangle R(&Surface);
    R.Points = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    // Copying between kinds takes what both have: the rectangle's points arrive, while the arrow
    // length of 5 from the earlier copy stays.
    T.AssignShape(R);
    EXPECT_EQ(T.ArrowLength(), 5);
    EXPECT_EQ(T.Points, R.Points);
  }
}

TEST_F(ShapeKindsTest, MirroredTextStillStartsAtTheTopLeftCorner) {
  // Clockwise from the top left. A plain mirror about X = 5 would give (10, 0), (0, 0), (0, 5),
  // (10, 5), the same box with its first point at the top right. Text that starts at point 0 needs
  // the order put back.
  const TArrMyPoint Box = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
  TMyText T(&Surface);
  T.Points = Box;
  // The flips mirror about Centre, so it has to be the middle of the box for the points to land on
  // the same four corners.
  T.Centre = {5, 2.5f};
  T.FlipHorizontal();
  EXPECT_EQ(T.Points, Box);  // mirrored, then relabelled: point 0 is the top-left corner again
  EXPECT_TRUE(T.IsFlipHorz());
  EXPECT_EQ(T.Angle(), 0.0f);
  T.FlipVertical();
  EXPECT_EQ(T.Points, Box);
  EXPECT_TRUE(T.IsFlipVert());

  // A turned text keeps reading the same way round: Pi - a + Pi, and -a + 2Pi.
  TMyText H(&Surface);
  H.SetAngle(0.5f);
  H.Points = Box;
  H.FlipHorizontal();
  // Both flips end at the same angle, about 5.783: Pi - 0.5 + Pi here and -0.5 + 2 Pi below. Only
  // the angle is checked, so the centre is left unset.
  EXPECT_NEAR(H.Angle(), 2 * 3.14159265 - 0.5, 1e-5);
  TMyText V(&Surface);
  V.SetAngle(0.5f);
  V.Points = Box;
  V.FlipVertical();
  EXPECT_NEAR(V.Angle(), 2 * 3.14159265 - 0.5, 1e-5);

  // Its Info is its text, not a measurement.
  T.SetInfo("30%");
  String Text;
  T.MakeInfo(Text);
  EXPECT_EQ(Text, "30%");
  EXPECT_EQ(T.Info(), "30%");
}

TEST_F(ShapeKindsTest, ImageCopiesThePictureOnlyFromAnImage) {
  TMyImage S(&Surface);
  TBitmap Pic;
  Pic.SetSize(6, 4);
  // One coloured pixel, to show that the picture's content is copied and not just its size.
  Pic.Canvas().SetPixel(2, 1, clRed);
  S.SetBitmap(&Pic);
  S.SetBorder(true);
  S.SetBrightness(12);
  S.SetContrast(-30);
  S.SetGrayScale(true);
  S.SetTransparent(true);

  TMyImage T(&Surface);
  T.AssignShape(S);
  EXPECT_EQ(T.Bitmap().Width(), 6);
  EXPECT_EQ(T.Bitmap().Canvas().Pixel(2, 1), clRed);
  EXPECT_TRUE(T.Border());
  EXPECT_EQ(T.Brightness(), 12);
  EXPECT_EQ(T.Contrast(), -30);
  EXPECT_TRUE(T.GrayScale());
  EXPECT_TRUE(T.Transparent());

  // A rectangle has no picture: the image keeps its own.
  TMyRectangle R(&Surface);
  // By now T holds the picture and settings copied from S, and a source without a picture must not
  // clear them.
  T.AssignShape(R);
  EXPECT_EQ(T.Bitmap().Width(), 6);
  EXPECT_TRUE(T.Border());
}

TEST_F(ShapeKindsTest, ImageSettings) {
  TMyImage I(&Surface);
  // Both ends of the range are accepted.
  for (int V : {-255, 255, 0}) {
    I.SetBrightness(V);
    EXPECT_EQ(I.Brightness(), V);
  }
  I.SetBrightness(40);
  // Values outside the range are ignored, not clamped: 300 leaves 40 in place instead of giving
  // 255.
  I.SetBrightness(300);
  I.SetBrightness(-256);
  EXPECT_EQ(I.Brightness(), 40);
  I.SetContrast(-255);
  I.SetContrast(256);
  EXPECT_EQ(I.Contrast(), -255);

  // The setting is passed on to the bitmap, which is where transparency is read back from here.
  I.SetTransparent(true);
  EXPECT_TRUE(I.Bitmap().Transparent());
  EXPECT_EQ(I.Bitmap().TransparentMode(), TTransparentMode::tmAuto);
  I.SetTransparent(false);
  EXPECT_FALSE(I.Bitmap().Transparent());
}

TEST_F(ShapeKindsTest, ImageBoxTakesThePictureSizeAtTheZoom) {
  Surface.SetZoom(2);
  TMyImage I(&Surface);
  // Point 0 is the only corner that is kept. The others are rebuilt from it with the picture's
  // size divided by the zoom: 200 by 100 pixels at zoom 2 is 100 by 50, so the opposite corner is
  // (110, 70).
  I.Points = {{10, 20}, {15, 18}, {14, 30}, {9, 31}};  // turned corners: set square again
  TBitmap Pic;
  // Set to 8 bits so that the conversion to 24 bits can be seen, both in the caller's picture and
  // in the image's.
  Pic.SetPixelFormat(TPixelFormat::pf8bit);
  Pic.SetSize(200, 100);
  I.SetBitmap(&Pic);
  EXPECT_EQ(Pic.PixelFormat(), TPixelFormat::pf24bit);  // the caller's picture is converted
  EXPECT_EQ(I.Bitmap().PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(I.Points, (TArrMyPoint{{10, 20}, {110, 20}, {110, 70}, {10, 70}}));

  // Without four corners only the picture changes.
  TMyImage Loose(&Surface);
  Loose.SetBitmap(&Pic);
  EXPECT_TRUE(Loose.Points.empty());
  EXPECT_EQ(Loose.Bitmap().Width(), 200);
  // A null picture is allowed and empties the bitmap.
  Loose.SetBitmap(nullptr);
  EXPECT_TRUE(Loose.Bitmap().Empty());
}

// Every class can be made by its name and copied into a snapshot of the same class, which is
// what the journal does with every shape it records.
TEST_F(ShapeKindsTest, EveryClassCopiesIntoASnapshotOfItsClass) {
  const char* Names[] = {"TMyLine",         "TMyPolyLine", "TMyPolygon",    "TMyRuleLine",
                         "TMyLinkLine",     "TMyText",     "TMyImage",      "TMyLinkPoint",
                         "TMyLineLinkLine", "TMyElliArc",  "TMyPolyBezier", "TMyRectangle",
                         "TMyEllipse",      "TMyGroup",    "TMyCombine"};
  for (const char* Name : Names) {
    SCOPED_TRACE(Name);
    // The caller owns the result. The null check that follows has to be an ASSERT, because the
    // pointer is used right after it; a name that cannot be made ends the whole test, so the names
    // after it are not tried.
    std::unique_ptr<TMyShape> S = Surface.CreateShapeByClassName(Name, &Surface);
    ASSERT_NE(S, nullptr);
    EXPECT_STREQ(S->ClassName(), Name);
    S->Points = {{1, 2}, {5, 2}, {5, 8}, {1, 8}};
    S->SetCaption(Name);
    std::unique_ptr<TMyShape> Snap = Surface.CreateShapeByClassName(S->ClassName(), &Surface);
    ASSERT_NE(Snap, nullptr);
    Snap->AssignShape(*S);
    EXPECT_STREQ(Snap->ClassName(), Name);
    EXPECT_EQ(Snap->Points, S->Points);
    EXPECT_EQ(Snap->Caption(), Name);
    // S->Centre was never set, so the snapshot's centre comes from the copied points: ((1 + 5) /
    // 2, (2 + 8) / 2) = (3, 5).
    EXPECT_EQ(Snap->Centre, (TMyPoint{3, 5}));
  }
}

}  // namespace
