// TMyShape: construction from the surface's templates, property setters, copying, relations and
// the look passed on to group members.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"

using namespace cad;

namespace {

// Checks how a shape takes over, changes, passes on and copies its state, with one drawing surface
// as the shared ground. Googletest builds a fresh fixture for each test, so no shape or template
// setting carries over from one test to the next. Shapes whose changes must reach others are
// stored on the surface first, since parents and members find each other by surface index, and are
// then tied together in both directions. Shapes tested alone are locals that merely point at the
// surface; they are destroyed when the test body ends, before the surface itself.
class ShapeTest : public ::testing::Test {
 protected:
  void SetUp() override { Surface.SetBounds(0, 0, 400, 300); }

  // Stores a new shape of class T with the given points on the surface; the surface owns it.
  template <class T>
  T* Add(TArrMyPoint Pts = {}) {
    return test::Store<T>(Surface, std::move(Pts));
  }

  // Makes Parent a group of the given members (relations by index, as the surface keeps them).
  static void Group(TMyShape* Parent, std::initializer_list<TMyShape*> Members) {
    // Both directions are written because they serve different paths: Children carries locking and
    // looks down to the members, while ParentIndex lets a member find the group it turns about.
    // Each shape must already be stored, so that its ShapeIndex is a real position. Members are
    // appended, so a second call extends the group.
    for (TMyShape* M : Members) {
      Parent->Children.push_back(std::uint32_t(M->ShapeIndex));
      M->ParentIndex = Parent->ShapeIndex;
    }
  }

  TZiVAD Surface;
};

// The corner order matters: the turning test compares the turned points with these by position.
const TArrMyPoint Square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeTest, NewShapeStartsFromTheSurfaceTemplates) {
  // The templates are set before S is built, because the constructor takes their values at that
  // moment.
  Surface.Pen().SetColor(clRed);
  Surface.Pen().SetWidth(3);
  Surface.Brush().SetColor(clBlue);
  Surface.Font().SetName("Courier New");
  Surface.Font().SetSize(14);
  Surface.SetResizeEnable(false);

  TMyShape S(&Surface);
  EXPECT_EQ(S.Surface, &Surface);
  EXPECT_EQ(S.Pen(), Surface.Pen());
  EXPECT_EQ(S.Brush(), Surface.Brush());
  EXPECT_EQ(S.Font().Name(), "Courier New");
  EXPECT_EQ(S.Font().Size(), 14);
  EXPECT_FALSE(S.ResizeEnable());
  EXPECT_EQ(S.Angle(), 0.0f);
  EXPECT_EQ(S.GradientStyle(), TGradientStyle::gsNone);
  EXPECT_EQ(S.ColorBegin(), clWhite);
  EXPECT_EQ(S.ColorEnd(), clBlack);
  EXPECT_TRUE(S.CaptionShow());
  EXPECT_TRUE(S.Visible());
  EXPECT_FALSE(S.Locked());
  EXPECT_FALSE(S.IsFlipHorz());
  EXPECT_FALSE(S.IsFlipVert());
  EXPECT_FALSE(S.LogUse());
  EXPECT_EQ(S.MultiInfoAlignment(), TAlignment::taLeftJustify);
  EXPECT_EQ(S.LogWidth(), 10);
  EXPECT_EQ(S.LogHeight(), 10);
  EXPECT_EQ(S.HotIndex, -1);
  // -1 means no parent. Index 0 is a real parent, so zero cannot serve as the empty value.
  EXPECT_EQ(S.ParentIndex, -1);
  EXPECT_EQ(S.Tag(), 0);
  EXPECT_TRUE(S.Caption().empty());
  EXPECT_EQ(S.MultiInfo().Count(), 0);
  // A fatal check, since the next line reads through the pointer.
  ASSERT_NE(S.UserData(), nullptr);
  EXPECT_EQ(S.UserData()->ItemCount(), 0);
  ASSERT_NE(S.FillBitmap, nullptr);
  EXPECT_EQ(S.FillBitmap->PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_TRUE(S.Points.empty());

  // The shape keeps copies: a later change of the template does not reach it.
  Surface.Pen().SetColor(clLime);
  EXPECT_EQ(S.Pen().Color(), clRed);
}

TEST_F(ShapeTest, BrushPatternIsCopiedNotShared) {
  TBitmap Pattern;
  Pattern.SetSize(8, 8);
  Pattern.Canvas().SetPixel(1, 1, clRed);
  // Held by pointer so that the source can be destroyed before the copy is looked at for the last
  // time.
  auto Source = std::make_unique<TMyShape>(&Surface);
  Source->Brush().SetBitmap(&Pattern);

  TMyShape Copy(&Surface);
  Copy.AssignShape(*Source);
  ASSERT_NE(Copy.Brush().Bitmap(), nullptr);
  // A different address with the same red pixel shows that the bitmap was duplicated, not just its
  // pointer.
  EXPECT_NE(Copy.Brush().Bitmap(), &Pattern);
  EXPECT_EQ(Copy.Brush().Bitmap()->Canvas().Pixel(1, 1), clRed);

  // A shape made while the surface's brush has a pattern owns its own copy too.
  Surface.Brush().SetBitmap(&Pattern);
  TMyShape FromTemplate(&Surface);
  // Taking the pattern off the template must not take it off the shape already built from it.
  Surface.Brush().SetBitmap(nullptr);
  ASSERT_NE(FromTemplate.Brush().Bitmap(), nullptr);
  EXPECT_NE(FromTemplate.Brush().Bitmap(), &Pattern);
  Source.reset();
  EXPECT_EQ(Copy.Brush().Bitmap()->Width(), 8);  // still valid after the source is gone
}

// ---------------------------------------------------------------------------------------------
// Name and caption
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeTest, NameFillsAnEmptyCaptionOnly) {
  TMyShape A(&Surface);
  A.SetName("Lamp");
  EXPECT_EQ(A.Name(), "Lamp");
  EXPECT_EQ(A.Caption(), "Lamp");
  A.SetName("Lamp2");
  EXPECT_EQ(A.Caption(), "Lamp");  // no longer empty

  TMyShape B(&Surface);
  B.SetCaption("X");
  B.SetName("Lamp");
  EXPECT_EQ(B.Caption(), "X");

  // An invalid name is refused before anything changes.
  TMyShape C(&Surface);
  // The name starts with a digit and holds a space. The check has to come before both writes, or a
  // refused name could still end up in the empty caption.
  EXPECT_THROW(C.SetName("1 lamp"), EComponentError);
  EXPECT_TRUE(C.Name().empty());
  EXPECT_TRUE(C.Caption().empty());
}

// ---------------------------------------------------------------------------------------------
// Angle, flips, locking
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeTest, AngleAssignmentTurnsByTheValueWhenThereArePoints) {
  TMyShape Empty(&Surface);
  // Without points the setter replaces the angle, so giving 0.5 twice leaves 0.5 and not 1.0.
  Empty.SetAngle(0.5f);
  Empty.SetAngle(0.5f);
  EXPECT_EQ(Empty.Angle(), 0.5f);  // no points: the value as given

  TMyPolygon* P = Add<TMyPolygon>(Square);
  // Read before turning, because the expected corners are worked out about this centre.
  const TMyPoint C = P->Centre;
  // With points the setter is relative: each call turns the shape by a further 0.5, so two calls
  // give 1.0.
  P->SetAngle(0.5f);
  P->SetAngle(0.5f);
  EXPECT_NEAR(P->Angle(), 1.0f, 1e-6);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // One turn of the original corners by 1.0 must match two turns by 0.5, within the rounding of
    // float coordinates.
    const TMyPoint Want = RotatePoint(Square[std::size_t(i)], C, 1.0f);
    EXPECT_NEAR(P->Points[std::size_t(i)].X, Want.X, 1e-4);
    EXPECT_NEAR(P->Points[std::size_t(i)].Y, Want.Y, 1e-4);
  }
  // Accumulated angles are kept inside (-2Pi, 2Pi].
  for (int i = 0; i < 14; ++i) P->SetAngle(0.5f);
  EXPECT_NEAR(P->Angle(), 8.0f - 6.2831853f, 1e-5);
}

TEST_F(ShapeTest, AngleOfAGroupSkipsLockedMembersAndTurnsAboutTheOutermostGroup) {
  TMyPolygon* G = Add<TMyPolygon>({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  TMyPolygon* Free = Add<TMyPolygon>({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  TMyPolygon* Held = Add<TMyPolygon>({{60, 60}, {70, 60}, {70, 70}, {60, 70}});
  Group(G, {Free, Held});
  // Locked directly and after grouping; locking G instead would lock Free as well.
  Held->SetLocked(true);

  G->SetAngle(0.25f);
  EXPECT_NEAR(G->Angle(), 0.25f, 1e-6);
  EXPECT_NEAR(Free->Angle(), 0.25f, 1e-6);
  // Compared exactly, since a skipped member must not be touched at all, not even by a turn that
  // rounds to nothing.
  EXPECT_EQ(Held->Angle(), 0.0f);
  EXPECT_EQ(Held->Points[0], (TMyPoint{60, 60}));

  // A member turned on its own turns about the group's centre (50, 50), not its own.
  const TMyPoint Before = Free->Points[0];
  Free->SetAngle(0.25f);
  // Before was read after the group's turn, so just the second 0.25 is applied here.
  const TMyPoint Want = RotatePoint(Before, TMyPoint{50, 50}, 0.25f);
  EXPECT_NEAR(Free->Points[0].X, Want.X, 1e-4);
  EXPECT_NEAR(Free->Points[0].Y, Want.Y, 1e-4);
}

TEST_F(ShapeTest, FlipPropertiesMirrorWhateverTheValueAndToggle) {
  TMyLine* L = Add<TMyLine>({{10, 10}, {30, 20}});
  // The argument is ignored: even false mirrors the points and toggles the flag. Calling this to
  // restore a known state would therefore flip the shape.
  L->SetIsFlipHorz(false);
  EXPECT_TRUE(L->IsFlipHorz());
  // The line's box runs from x 10 to 30, so its middle is 20 and each x becomes 40 - x: 10 goes to
  // 30 and 30 to 10, while y stays.
  EXPECT_EQ(L->Points[0], (TMyPoint{30, 10}));
  EXPECT_EQ(L->Points[1], (TMyPoint{10, 20}));
  L->SetIsFlipHorz(true);
  EXPECT_FALSE(L->IsFlipHorz());
  EXPECT_EQ(L->Points[0], (TMyPoint{10, 10}));

  L->SetIsFlipVert(true);
  EXPECT_TRUE(L->IsFlipVert());
  // Two horizontal flips have cancelled out, so the start is the original line. The middle in y is
  // 15 and each y becomes 30 - y: 10 goes to 20 and 20 to 10.
  EXPECT_EQ(L->Points[0], (TMyPoint{10, 20}));
  EXPECT_EQ(L->Points[1], (TMyPoint{30, 10}));
}

TEST_F(ShapeTest, FlipRebuildsTheGradientAndMirrorsItByTheFlags) {
  TMyPolygon* P = Add<TMyPolygon>(Square);
  P->SetColorBegin(clRed);
  P->SetColorEnd(clBlue);
  P->SetGradientStyle(TGradientStyle::gsLinearV);  // 256 x 1, begin colour at the left
  ASSERT_EQ(P->FillBitmap->Width(), 256);
  EXPECT_EQ(P->FillBitmap->Canvas().Pixel(0, 0), clRed);

  P->SetIsFlipHorz(true);
  EXPECT_EQ(P->FillBitmap->Canvas().Pixel(0, 0), clBlue);
  EXPECT_EQ(P->FillBitmap->Canvas().Pixel(255, 0), clRed);
  // The second flip clears the flag, and the rebuilt pattern is left unmirrored, with red back at
  // the left.
  P->SetIsFlipHorz(true);
  EXPECT_EQ(P->FillBitmap->Canvas().Pixel(0, 0), clRed);

  // The style setter mirrors a freshly built pattern by the flags too.
  P->SetIsFlipHorz(true);
  // A detour through another style is needed, because setting the style already in force returns
  // without rebuilding.
  P->SetGradientStyle(TGradientStyle::gsReflectedV);
  P->SetGradientStyle(TGradientStyle::gsLinearV);
  EXPECT_EQ(P->FillBitmap->Canvas().Pixel(0, 0), clBlue);
  // The colour setters rebuild without mirroring.
  P->SetColorEnd(clLime);
  // The horizontal flag is still set here, yet the begin colour is at the left again. The
  // pattern's direction thus depends on which setter ran last.
  EXPECT_EQ(P->FillBitmap->Canvas().Pixel(0, 0), clRed);
}

TEST_F(ShapeTest, LockingReachesTheMembers) {
  TMyPolygon* G = Add<TMyPolygon>(Square);
  TMyPolygon* M = Add<TMyPolygon>(Square);
  TMyPolygon* MM = Add<TMyPolygon>(Square);
  Group(G, {M});
  // Two levels deep, so that locking has to go on past the direct members to reach MM.
  Group(M, {MM});
  G->SetLocked(true);
  EXPECT_TRUE(G->Locked());
  EXPECT_TRUE(M->Locked());
  EXPECT_TRUE(MM->Locked());
  G->SetLocked(false);
  EXPECT_FALSE(MM->Locked());
}

// ---------------------------------------------------------------------------------------------
// Passing the look on
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeTest, LookOfAGroupReachesNestedMembers) {
  TMyPolygon* G = Add<TMyPolygon>(Square);
  TMyPolygon* Leaf = Add<TMyPolygon>(Square);
  TMyPolygon* Inner = Add<TMyPolygon>(Square);
  TMyPolygon* Deep = Add<TMyPolygon>(Square);
  Group(G, {Leaf, Inner});
  Group(Inner, {Deep});

  // Pen() and Brush() give access to the shape's own objects, and a change made through them is
  // passed down without any call on the group itself.
  G->Pen().SetColor(clRed);
  G->Brush().SetColor(clYellow);
  for (TMyShape* S : {static_cast<TMyShape*>(Leaf), static_cast<TMyShape*>(Inner),
                      static_cast<TMyShape*>(Deep)}) {
    EXPECT_EQ(S->Pen().Color(), clRed);
    EXPECT_EQ(S->Brush().Color(), clYellow);
  }

  G->SetColorBegin(clNavy);
  G->SetGradientStyle(TGradientStyle::gsDiamond);
  EXPECT_EQ(Deep->ColorBegin(), clNavy);
  EXPECT_EQ(Deep->GradientStyle(), TGradientStyle::gsDiamond);
  EXPECT_EQ(Deep->FillBitmap->Width(), 256);  // each member rebuilt its own pattern

  // A font change passes the font only.
  Deep->Pen().SetColor(clGreen);
  G->Font().SetSize(20);
  EXPECT_EQ(Deep->Font().Size(), 20);
  EXPECT_EQ(Deep->Pen().Color(), clGreen);

  // The copying setter passes the look on as well.
  TPen Blue;
  Blue.SetColor(clBlue);
  G->SetPen(Blue);
  EXPECT_EQ(Deep->Pen().Color(), clBlue);
}

TEST_F(ShapeTest, MemberListsThatLeadBackDoNotRecurseForEver) {
  TMyPolygon* A = Add<TMyPolygon>(Square);
  TMyPolygon* B = Add<TMyPolygon>(Square);
  // Two kinds of loop at once: A lists itself, and A and B list each other. Pen, gradient colour
  // and font are then each changed, since each must stop at shapes already reached and still get
  // to B.
  A->Children = {std::uint32_t(B->ShapeIndex), std::uint32_t(A->ShapeIndex)};
  B->Children = {std::uint32_t(A->ShapeIndex)};
  A->Pen().SetColor(clRed);
  A->SetColorEnd(clBlue);
  A->Font().SetSize(30);
  EXPECT_EQ(B->Pen().Color(), clRed);
  EXPECT_EQ(B->ColorEnd(), clBlue);
  EXPECT_EQ(B->Font().Size(), 30);
}

// ---------------------------------------------------------------------------------------------
// Copying
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeTest, AssignShapeCopiesStateAndCentresOnThePoints) {
  TMyPolygon* S = Add<TMyPolygon>({{0, 0}, {10, 0}, {10, 20}, {0, 20}});
  S->Centre = TMyPoint{100, 100};  // away from the box centre
  // This also fills the empty caption, which is why the copy ends up with the caption "Source" but
  // no name.
  S->SetName("Source");
  S->SetTag(7);
  S->SetInfo("info");
  S->SetColorBegin(clRed);
  S->SetLocked(true);
  // This switch and the next two are set against the constructor's defaults, so that the copy
  // would show it if they were carried over.
  S->SetCaptionShow(false);
  S->SetVisible(false);
  S->SetLogUse(true);
  S->Anchors = {{1, 2}};
  // Plain numbers, with no such shapes stored by this test. Copying takes the relation lists as
  // they are, and the pen change below has to cope with members that cannot be found.
  S->Children = {4, 5};
  S->LinkLines = {6};
  S->ParentIndex = 3;
  S->InfoPos = TMyPoint{5, 30};
  S->HotIndex = 2;
  S->MultiInfo().Add("line");
  S->SetMultiInfoAlignment(TAlignment::taCenter);
  S->UserData()->AddItem("k", "v");
  S->Pen().SetColor(clMaroon);

  TMyPolygon Copy(&Surface);
  Copy.AssignShape(*S);
  // Worked out from the points, not copied: the box runs from 0 to 10 and from 0 to 20, so its
  // middle is (5, 10) and the source's (100, 100) is dropped.
  EXPECT_EQ(Copy.Centre, (TMyPoint{5, 10}));
  EXPECT_EQ(Copy.Points, S->Points);
  EXPECT_EQ(Copy.Anchors, S->Anchors);
  EXPECT_EQ(Copy.Tag(), 7);
  EXPECT_EQ(Copy.Caption(), "Source");
  // The identity is copied along with the index, so a copy cannot be told from its source by these
  // two.
  EXPECT_EQ(Copy.ShapeId, S->ShapeId);
  EXPECT_EQ(Copy.ShapeIndex, S->ShapeIndex);
  EXPECT_EQ(Copy.Info(), "info");
  EXPECT_EQ(Copy.ColorBegin(), clRed);
  EXPECT_TRUE(Copy.Locked());
  EXPECT_EQ(Copy.Children, (TMyShapeNo{4, 5}));
  EXPECT_EQ(Copy.LinkLines, (TMyShapeNo{6}));
  EXPECT_EQ(Copy.ParentIndex, 3);
  EXPECT_EQ(Copy.InfoPos, (TMyPoint{5, 30}));
  // The source had 2 here; that value is not carried over.
  EXPECT_EQ(Copy.HotIndex, -1);
  EXPECT_EQ(Copy.MultiInfo().Text(), "line\n");
  EXPECT_EQ(Copy.MultiInfoAlignment(), TAlignment::taCenter);
  EXPECT_EQ(Copy.UserData()->Items, S->UserData()->Items);
  EXPECT_EQ(Copy.Pen().Color(), clMaroon);
  // Not copied: the name and the display switches.
  EXPECT_TRUE(Copy.Name().empty());
  EXPECT_TRUE(Copy.CaptionShow());
  EXPECT_TRUE(Copy.Visible());
  EXPECT_FALSE(Copy.LogUse());

  // Copying from itself changes nothing.
  Copy.HotIndex = 3;
  Copy.AssignShape(Copy);
  EXPECT_EQ(Copy.HotIndex, 3);
}

TEST_F(ShapeTest, AssignShapeFromAShapeWithoutPointsKeepsTheCentre) {
  TMyShape Empty(&Surface);
  Empty.Centre = TMyPoint{8, 9};
  TMyShape Copy(&Surface);
  Copy.Centre = TMyPoint{3, 4};
  Copy.AssignShape(Empty);
  EXPECT_TRUE(Copy.Points.empty());
  // Nothing to centre on: the target's own centre stays, the source's is not taken.
  EXPECT_EQ(Copy.Centre, (TMyPoint{3, 4}));
}

TEST_F(ShapeTest, TheShapeOwnsTheUserDataItIsGiven) {
  TMyShape S(&Surface);
  ASSERT_NE(S.UserData(), nullptr);  // every shape starts with its own
  auto Data = std::make_unique<TUserData>();
  Data->AddItem("k", "v");
  // Kept before the move, since Data is null afterwards. The check below then proves that the
  // shape holds this very object and not a duplicate.
  TUserData* Given = Data.get();
  S.SetUserData(std::move(Data));  // the one held before is freed (the sanitiser build checks)
  ASSERT_EQ(S.UserData(), Given);
  EXPECT_EQ(S.UserData()->Items, (std::vector<TUserDataRecord>{{"k", "v"}}));
  // Null is accepted and leaves the shape without user data, so UserData() can return null despite
  // the object each shape starts with.
  S.SetUserData(nullptr);
  EXPECT_EQ(S.UserData(), nullptr);
}

TEST_F(ShapeTest, AssignUnlinkedLeavesRelationsAndMultiInfo) {
  TMyPolygon* S = Add<TMyPolygon>(Square);
  S->Children = {1, 2};
  S->LinkLines = {3};
  S->ParentIndex = 4;
  // Source and target differ in each relation, so the checks show whose value was kept.
  S->ShapeIndex = 9;
  S->MultiInfo().Add("source");
  S->SetMultiInfoAlignment(TAlignment::taCenter);
  S->SetCaption("copied");

  TMyPolygon T(&Surface);
  T.Children = {7};
  // The doubled entry shows that the target's list is left exactly as it was, without being
  // tidied.
  T.LinkLines = {8, 8};
  T.ParentIndex = 5;
  T.ShapeIndex = 6;
  T.MultiInfo().Add("target");
  T.AssignUnlinked(*S);
  EXPECT_EQ(T.Children, (TMyShapeNo{7}));
  EXPECT_EQ(T.LinkLines, (TMyShapeNo{8, 8}));
  EXPECT_EQ(T.ParentIndex, 5);
  EXPECT_EQ(T.ShapeIndex, 6);
  EXPECT_EQ(T.MultiInfo().Text(), "target\n");
  EXPECT_EQ(T.MultiInfoAlignment(), TAlignment::taLeftJustify);
  EXPECT_EQ(T.Caption(), "copied");
  EXPECT_EQ(T.Points, Square);
}

// ---------------------------------------------------------------------------------------------
// Fonts: shared by new shapes until one is asked for
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeTest, AFontChangedInPlaceReachesOnlyItsShapeAndLaterShapesTakeTheSurfaces) {
  Surface.Font().SetName("Courier New");
  Surface.Font().SetSize(14);
  TMyPolygon* A = Add<TMyPolygon>(Square);
  TMyPolygon* B = Add<TMyPolygon>(Square);
  const TMyShape& ConstA = *A;
  EXPECT_EQ(B->FontLook(), A->FontLook());
  EXPECT_EQ(ConstA.FontLook().Name(), "Courier New");

  // The const view and the changing view are one object, kept for good.
  const TFont& Seen = ConstA.Font();
  A->Font().SetColor(clRed);
  A->Font().SetSize(20);
  EXPECT_EQ(&Seen, &A->Font());
  EXPECT_EQ(Seen.Color(), clRed);
  EXPECT_EQ(A->FontLook().Size(), 20);
  EXPECT_EQ(B->Font().Size(), 14);
  EXPECT_EQ(B->Font().Color(), Surface.Font().Color());
  EXPECT_NE(&B->Font(), &A->Font());

  // The surface's font changed later: new shapes take it, the earlier ones keep theirs.
  TMyPolygon* C0 = Add<TMyPolygon>(Square);
  Surface.Font().SetName("Arial");
  TMyPolygon* C = Add<TMyPolygon>(Square);
  EXPECT_EQ(C->FontLook().Name(), "Arial");
  EXPECT_EQ(C->FontLook().Size(), 14);
  EXPECT_EQ(C0->FontLook().Name(), "Courier New");
  EXPECT_EQ(C0->Font().Name(), "Courier New");
  EXPECT_EQ(B->Font().Name(), "Courier New");
}

TEST_F(ShapeTest, AFontChangeOfAGroupStillReachesMembersThatShareTheirFont) {
  TMyPolygon* G = Add<TMyPolygon>(Square);
  TMyPolygon* Leaf = Add<TMyPolygon>(Square);
  TMyPolygon* Other = Add<TMyPolygon>(Square);
  Group(G, {Leaf});
  G->Font().SetSize(22);
  EXPECT_EQ(Leaf->FontLook().Size(), 22);
  EXPECT_EQ(Other->FontLook().Size(), Surface.Font().Size());

  // Assigned a look without relations: the group's members get the new font too.
  TMyPolygon* H = Add<TMyPolygon>(Square);
  TMyPolygon* HLeaf = Add<TMyPolygon>(Square);
  Group(H, {HLeaf});
  Surface.Font().SetSize(17);
  TMyPolygon* Source = Add<TMyPolygon>(Square);
  H->AssignUnlinked(*Source);
  EXPECT_EQ(H->FontLook().Size(), 17);
  EXPECT_EQ(HLeaf->FontLook().Size(), 17);
  EXPECT_EQ(Other->FontLook().Size(), 8);
}

// A copying case: whether the source, and whether the target, has its own part before the copy.
struct CopyCase {
  const char* Label;
  bool Source;
  bool Target;
};

class CopyingFonts : public ShapeTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyingFonts, TheCopysFontIsEqualAndChangesApart) {
  const CopyCase& R = GetParam();
  Surface.Font().SetName("Courier New");
  TMyPolygon* S = Add<TMyPolygon>(Square);
  TMyPolygon* T = Add<TMyPolygon>(Square);
  Surface.Font().SetName("Arial");
  if (R.Source) S->Font().SetSize(19);
  if (R.Target) T->Font().SetColor(clLime);
  T->AssignShape(*S);
  EXPECT_EQ(T->FontLook(), S->FontLook());
  EXPECT_EQ(T->FontLook().Size(), R.Source ? 19 : 8);
  EXPECT_EQ(T->FontLook().Name(), "Courier New");

  T->Font().SetColor(clRed);
  EXPECT_NE(S->FontLook().Color(), clRed);
  S->Font().SetName("Times New Roman");
  EXPECT_EQ(T->FontLook().Name(), "Courier New");
  EXPECT_EQ(T->Font().Color(), clRed);
}

INSTANTIATE_TEST_SUITE_P(Shape, CopyingFonts,
                         ::testing::Values(CopyCase{"BothShare", false, false},
                                           CopyCase{"SourceOwns", true, false},
                                           CopyCase{"TargetOwns", false, true},
                                           CopyCase{"BothOwn", true, true}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(ShapeTest, TextPaintsAlikeWithTheSharedFontAndTheShapesOwn) {
  Surface.Font().SetName("Courier New");
  Surface.Font().SetSize(16);
  Surface.Font().SetColor(clBlue);
  ASSERT_GE(Surface.AddShape(&Surface, TDrawTool::SpText, "", test::Box(20, 20, 220, 80), 0, "Wg"),
            0);
  TMyShape* Text = Surface.ShapeByIndex(Surface.ShapeCount() - 1);
  ASSERT_NE(Text, nullptr);
  Surface.ClearSelection();
  const auto Picture = [this] {
    Surface.Repaint();
    std::vector<TColor> Px;
    int Inked = 0;
    for (int Y = 0; Y < 120; ++Y)
      for (int X = 0; X < 260; ++X) {
        Px.push_back(Surface.FrontImage().Canvas().Pixel(X, Y));
        Inked += Px.back() == clBlue ? 1 : 0;
      }
    return std::make_pair(Px, Inked);
  };
  const auto Shared = Picture();
  EXPECT_GT(Shared.second, 0);  // the text is drawn in the font's colour
  (void)Text->Font();           // the shape makes its own font now, with the same look
  Surface.Invalidate();
  EXPECT_EQ(Picture(), Shared);
}

// ---------------------------------------------------------------------------------------------
// The gradient picture, the lines and the user data, made on first use
// ---------------------------------------------------------------------------------------------

// Gives S a gradient picture, a line and a user data item, each marked with Mark.
void FillParts(TMyShape& S, TGradientStyle Style, TColor Begin, const String& Mark) {
  S.SetColorBegin(Begin);
  S.SetGradientStyle(Style);
  S.MultiInfo().Add(Mark);
  S.UserData()->AddItem("k", Mark);
}

class CopyingParts : public ShapeTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyingParts, TheCopyHasExactlyTheSourcesPartsInItsOwnObjects) {
  const CopyCase& R = GetParam();
  TMyPolygon* S = Add<TMyPolygon>(Square);
  if (R.Source) FillParts(*S, TGradientStyle::gsLinearH, clRed, "source");
  TMyPolygon* T = Add<TMyPolygon>(Square);
  if (R.Target) FillParts(*T, TGradientStyle::gsLinearV, clBlue, "target");
  // Whoever holds the target's picture or lines keeps holding the target's own objects.
  TBitmap* Picture = R.Target ? T->FillBitmap.get() : nullptr;
  TStrings* Lines = R.Target ? &T->MultiInfo() : nullptr;

  T->AssignShape(*S);
  if (Picture) {
    EXPECT_EQ(T->FillBitmap.get(), Picture);
    EXPECT_EQ(&T->MultiInfo(), Lines);
  }
  EXPECT_EQ(T->GradientStyle(), S->GradientStyle());
  const int W = S->FillBitmap->Width(), H = S->FillBitmap->Height();
  ASSERT_EQ(T->FillBitmap->Width(), W);
  ASSERT_EQ(T->FillBitmap->Height(), H);
  EXPECT_EQ(T->FillBitmap->PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(S->FillBitmap->Empty(), !R.Source);
  if (R.Source) {
    for (TPoint P : {TPoint{0, 0}, TPoint{W / 2, H / 2}, TPoint{W - 1, H - 1}})
      EXPECT_EQ(T->FillBitmap->Canvas().Pixel(P.X, P.Y), S->FillBitmap->Canvas().Pixel(P.X, P.Y));
  }
  EXPECT_EQ(T->MultiInfo().Text(), S->MultiInfo().Text());
  ASSERT_NE(T->UserData(), nullptr);
  EXPECT_EQ(T->UserData()->Items, S->UserData()->Items);

  // Changing the copy's parts in place leaves the source's alone.
  T->MultiInfo().Add("more");
  T->UserData()->AddItem("k2", "more");
  T->FillBitmap->SetSize(2, 2);
  EXPECT_EQ(S->MultiInfo().Count(), R.Source ? 1 : 0);
  EXPECT_EQ(S->UserData()->ItemCount(), R.Source ? 1 : 0);
  EXPECT_EQ(S->FillBitmap->Width(), W);
  EXPECT_EQ(S->FillBitmap->Height(), H);
}

INSTANTIATE_TEST_SUITE_P(Shape, CopyingParts,
                         ::testing::Values(CopyCase{"NeitherHasParts", false, false},
                                           CopyCase{"OnlyTheSourceHasParts", true, false},
                                           CopyCase{"OnlyTheTargetHasParts", false, true},
                                           CopyCase{"BothHaveParts", true, true}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(ShapeTest, LinesOfOneShapeNeverShowOnAnotherAndTheirEventFires) {
  TMyShape A(&Surface), B(&Surface);
  const TMyShape& ConstA = A;
  const TMyShape& ConstB = B;
  // Read first through the const view: what it gives is the shape's own list all the same.
  const TStrings& SeenBefore = ConstA.MultiInfo();
  EXPECT_EQ(SeenBefore.Count(), 0);
  EXPECT_EQ(ConstB.MultiInfo().Count(), 0);
  int Changes = 0;
  A.MultiInfo().OnChange = [&Changes](TObject*) { ++Changes; };
  A.MultiInfo().Add("a");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(SeenBefore.Text(), "a\n");
  EXPECT_EQ(&SeenBefore, &A.MultiInfo());
  EXPECT_EQ(ConstB.MultiInfo().Count(), 0);
  EXPECT_EQ(B.MultiInfo().Count(), 0);

  // The setter copies into the list the handler listens to.
  TStringList L;
  L.Add("x");
  L.Add("y");
  A.SetMultiInfo(L);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(A.MultiInfo().Text(), "x\ny\n");
  // An empty list given to a shape without lines leaves it without lines.
  B.SetMultiInfo(TStringList());
  EXPECT_EQ(ConstB.MultiInfo().Count(), 0);
}

TEST_F(ShapeTest, UserDataTakenAwayStaysAwayUntilTheShapeIsAssigned) {
  TMyShape S(&Surface), Plain(&Surface);
  S.SetUserData(nullptr);
  EXPECT_EQ(S.UserData(), nullptr);
  EXPECT_EQ(S.UserData(), nullptr);  // asking again makes none
  // A copy always has a set of user data, as every new shape has.
  S.AssignShape(Plain);
  ASSERT_NE(S.UserData(), nullptr);
  EXPECT_EQ(S.UserData()->ItemCount(), 0);
  // Each shape's set is its own.
  S.UserData()->AddItem("k", "v");
  EXPECT_EQ(Plain.UserData()->ItemCount(), 0);
  EXPECT_NE(S.UserData(), Plain.UserData());
}

// ---------------------------------------------------------------------------------------------
// Relations
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeTest, LinkLineListKeepsEachIndexOnceAndRemovesTheLaterOccurrence) {
  TMyShape S(&Surface);
  S.AddLinkLine(3);
  S.AddLinkLine(5);
  // Adding an index already listed changes nothing, and the first entry keeps its place.
  S.AddLinkLine(3);
  EXPECT_EQ(S.LinkLines, (TMyShapeNo{3, 5}));
  EXPECT_TRUE(S.HasLinkLines());

  S.LinkLines = {3, 5, 3, 7};  // a doubled entry, as renumbering may leave one
  // Of the two 3s, the one at the third position goes and the first stays, so one call does not
  // clear a doubled index.
  S.RemoveLinkLine(3);
  EXPECT_EQ(S.LinkLines, (TMyShapeNo{3, 5, 7}));
  // An index that is not listed, negative ones included, is ignored without an error.
  S.RemoveLinkLine(42);
  S.RemoveLinkLine(-1);
  EXPECT_EQ(S.LinkLines, (TMyShapeNo{3, 5, 7}));

  EXPECT_FALSE(S.IsGrouped());
  // Zero is the first surface index and counts as a parent.
  S.ParentIndex = 0;
  EXPECT_TRUE(S.IsGrouped());
  EXPECT_FALSE(S.HasChildren());
}

TEST_F(ShapeTest, SettersWithTheCurrentValueDoNothing) {
  TMyPolygon* P = Add<TMyPolygon>(Square);
  P->SetGradientStyle(TGradientStyle::gsLinearH);
  P->FillBitmap->SetSize(3, 3);  // a marker: a rebuild would replace it
  P->SetGradientStyle(TGradientStyle::gsLinearH);
  P->SetColorBegin(P->ColorBegin());
  P->SetColorEnd(P->ColorEnd());
  EXPECT_EQ(P->FillBitmap->Width(), 3);
  // gsNone leaves the pattern as it was.
  P->SetGradientStyle(TGradientStyle::gsNone);
  EXPECT_EQ(P->FillBitmap->Width(), 3);
}

TEST_F(ShapeTest, MultiInfoSetterCopiesTheLines) {
  TMyShape S(&Surface);
  TStringList L;
  L.Add("a");
  L.Add("b");
  S.SetMultiInfo(L);
  L.Clear();
  // Text ends each line with a line break, the last one included.
  EXPECT_EQ(S.MultiInfo().Text(), "a\nb\n");
}

}  // namespace
