// Drawing files and pasting: a drawing with layers, groups, connectors and images comes back
// whole; cut and damaged files, and failed pastes, leave the surface exactly as it was.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cad/CadTestSupport.h"
#include "cad/RecordFixture.h"
#include "cad/Records.h"

namespace cad {
namespace {

using test::Describe;

// The bytes serve as the strictest comparison of two surfaces: whatever a drawing file holds is
// compared at once, including settings that State leaves out, such as the ratio, the grid and the
// background.
std::vector<std::uint8_t> Saved(TZiVAD& Cad) {
  TMemoryStream M;
  Cad.SaveToStream(M);
  return std::vector<std::uint8_t>(M.Memory(), M.Memory() + M.Size());
}

// Everything a load or paste may change, for before/after comparisons.
String State(TZiVAD& Cad) {
  // Besides the shapes and layers this covers the counters, the journal and the selection, which a
  // paste changes as well. Ratio, grid and background are not in the text; a test that needs them
  // compares the result of Saved too.
  String S;
  for (const auto& Sh : Cad.Shapes) S += Describe(*Sh) + "\n";
  for (const LayerRec& L : Cad.Layers)
    S += "layer " + std::to_string(L.Id) + " " + L.Name + " " + std::to_string(L.Visible) + "\n";
  S += "current " + std::to_string(Cad.CurrentLayerId) + " next layer " +
       std::to_string(Cad.NextLayerId) + " next shape " + std::to_string(Cad.NextShapeId) +
       " journal " + std::to_string(Cad.Journal.size()) + " selected " +
       std::to_string(Cad.SelectedCount()) + " zoom " + std::to_string(Cad.Zoom()) + " page " +
       std::to_string(int(Cad.PageStyle())) + " unit " + std::to_string(int(Cad.TheUNIT()));
  return S;
}

// A drawing with two layers, a group of two, a connector between the members, an image and a
// text, and settings other than the defaults.
class DrawingFile : public ::testing::Test {
 protected:
  void SetUp() override { Build(Cad); }

  void Build(TZiVAD& C) {
    C.SetBounds(0, 0, 600, 400);
    C.SetPageOrientation(TPrinterOrientation::poLandscape);
    C.SetPageStyle(TPageStyle::A5);
    C.SetTheUNIT(TUnits::cm);
    C.SetRatio(2.5);
    C.SetZoom(1.5);
    C.GridOperation().SetGridColor(0x00FF00);
    C.GridOperation().SetGridWidth(12.5);
    C.GridOperation().SetGridType(TGridType::gPixel);
    C.SetColorOfBackGround(0xEEDDCC);
    TBitmap Bk;
    Bk.SetSize(5, 3);
    Bk.Canvas().SetPixel(0, 0, 0x0000FF);
    C.SetBkBitmap(&Bk);
    C.AddLayer("Top", false);
    // New shapes go on the current layer, so this puts the boxes, the group and the connector on
    // layer 0 and not on Top, whose id is 1.
    C.CurrentLayerId = 0;

    // The order of storing fixes the indices that later tests count on: A is 0, B 1, the group 2,
    // the connector 3, the image 4 and the text 5.
    A = test::AddBox(C, "BoxA", 10, 10, 60, 50);
    B = test::Store<TMyEllipse>(C, test::Box(100, 10, 160, 50));
    B->SetName("EllB");
    B->Anchors = {TMyPoint{100, 30}, TMyPoint{160, 30}};
    A->Anchors = {TMyPoint{60, 30}};
    G = test::Store<TMyGroup>(C, test::Box(10, 10, 160, 50));
    G->SetName("Grp");
    test::MakeGroup(G, {A, B});
    L = test::StoreConnector(C, {TMyPoint{60, 30}, TMyPoint{100, 30}});
    L->SetName("Link");
    test::Attach(L, 0, A, 0);
    // End 1 names anchor 1 of B, a non-zero index, so a reader or a paste that lost the anchor
    // number would show up as EndAnchor 0.
    test::Attach(L, 1, B, 1);
    // The image and the text go on the hidden layer, so the file also has to carry shapes that are
    // not on layer 0.
    C.CurrentLayerId = 1;
    auto* I = test::Store<TMyImage>(C, test::Box(200, 100, 240, 130));
    I->SetName("Pic");
    TBitmap P;
    P.SetSize(4, 3);
    P.Canvas().SetPixel(2, 1, 0x00FF00);
    I->Bitmap().Assign(P);
    auto* T = test::Store<TMyText>(C, test::Box(250, 100, 300, 130));
    T->SetName("Txt");
    T->Lines().Add("Hello");
    C.CurrentLayerId = 0;
  }

  // Declared before Cad, so it is constructed first and destroyed last and outlives everything the
  // surface does.
  test::MessageCapture Messages;
  TZiVAD Cad;
  // These four are borrowed: Cad.Shapes owns the shapes. They stay usable only while the shapes
  // do, so a test that deletes them or successfully loads another drawing into Cad must not use
  // them afterwards.
  TMyShape* A = nullptr;
  TMyShape* B = nullptr;
  TMyShape* G = nullptr;
  TMyLinkLine* L = nullptr;
};

TEST_F(DrawingFile, SavesAndLoadsTheWholeDrawing) {
  const auto Bytes = Saved(Cad);
  TZiVAD Other;
  // A load replaces the contents: if this box survived, Other would end up with seven shapes
  // instead of six.
  test::AddBox(Other, "Old", 0, 0, 5, 5);
  test::TInputStream M(Bytes);
  Other.LoadFromStream(M);

  ASSERT_EQ(Other.ShapeCount(), Cad.ShapeCount());
  for (int i = 0; i < Cad.ShapeCount(); ++i)
    EXPECT_EQ(Describe(*Other.Shapes[std::size_t(i)]), Describe(*Cad.Shapes[std::size_t(i)]));
  ASSERT_EQ(Other.Layers.size(), 2u);
  EXPECT_EQ(Other.Layers[1].Name, "Top");
  EXPECT_FALSE(Other.Layers[1].Visible);
  EXPECT_EQ(Other.NextLayerId, 2);
  EXPECT_EQ(Other.CurrentLayerId, 0);
  // Six shapes were loaded, so the next id must be 6, whatever ids Other gave out before the load.
  EXPECT_EQ(Other.NextShapeId, Cad.ShapeCount());
  EXPECT_EQ(Other.PageStyle(), TPageStyle::A5);
  EXPECT_EQ(Other.PageOrientation(), TPrinterOrientation::poLandscape);
  EXPECT_EQ(Other.PageWidth(), Cad.PageWidth());
  EXPECT_EQ(Other.TheUNIT(), TUnits::cm);
  EXPECT_EQ(Other.Ratio(), 2.5);
  EXPECT_EQ(Other.Zoom(), 1.5);
  EXPECT_EQ(Other.GridOperation().GridColor(), TColor(0x00FF00));
  EXPECT_EQ(Other.GridOperation().GridWidth(), 12.5);
  EXPECT_EQ(Other.GridOperation().GridType(), TGridType::gPixel);
  EXPECT_EQ(Other.ColorOfBackGround(), TColor(0xEEDDCC));
  EXPECT_EQ(Other.BkBitmap().Width(), 5);
  EXPECT_EQ(Other.BkBitmap().Canvas().Pixel(0, 0), TColor(0x0000FF));
  // Ids found again by id, and the drawing saves to the same bytes.
  EXPECT_EQ(Other.IndexOfShapeId(Other.Shapes[3]->ShapeId), 3);
  // Comparing the bytes also catches fields that have no check of their own above.
  EXPECT_EQ(Saved(Other), Bytes);

  // Render and compare (the selection is no part of the file).
  EXPECT_EQ(Other.SelectedCount(), 0);
  Cad.ClearSelection();
  Cad.Repaint();
  Other.Repaint();
  // One pixel in nine is compared. Any area of at least 3 x 3 pixels contains a sampled point, so
  // a missing or misplaced shape is noticed without reading the whole picture.
  int Differ = 0;
  for (int Y = 0; Y < Cad.Height(); Y += 3)
    for (int X = 0; X < Cad.Width(); X += 3)
      Differ += Cad.Canvas().Pixel(X, Y) != Other.Canvas().Pixel(X, Y);
  EXPECT_EQ(Differ, 0);
}

TEST_F(DrawingFile, SaveToFileAndLoadFromFile) {
  const auto Path = std::filesystem::temp_directory_path() / "zv_drawing_file_test.zvd";
  Cad.SaveToFile(Path.string());
  TZiVAD Other;
  Other.LoadFromFile(Path.string());
  // The file must be gone before the last load below, which uses the same path to provoke
  // EFOpenError.
  std::filesystem::remove(Path);
  EXPECT_EQ(Saved(Other), Saved(Cad));
  TZiVAD Third;
  const String Before = State(Third);
  EXPECT_THROW(Third.LoadFromFile(Path.string()), EFOpenError);
  EXPECT_EQ(State(Third), Before);
}

// ---------------------------------------------------------------------------------------------
// The container, taken apart and put together by its layout
// ---------------------------------------------------------------------------------------------

struct TFileParts {
  std::vector<std::uint8_t> Head;  // magic and container version
  // Names the layout of all the records in the file, for example "XP.h". It has to match the
  // version the records were built with.
  String Format;
  // Contents without their length fields. Join writes the lengths anew, so a test may lengthen or
  // shorten these freely.
  std::vector<std::uint8_t> Settings, Layers;
  std::vector<std::pair<String, std::vector<std::uint8_t>>> Records;
  // Split leaves this empty and Join then writes the real number of records. It is set only to
  // store a count that does not match them.
  std::optional<std::int32_t> ShapeCount;
};

// Reads N bytes as a little-endian number, from the highest byte down: 2C 01 00 00 with N = 4
// gives 0x012C, which is 300. The use of at() turns a read past the end into an exception.
std::uint64_t Le(const std::vector<std::uint8_t>& B, std::size_t At, int N) {
  std::uint64_t V = 0;
  for (int i = N - 1; i >= 0; --i) V = (V << 8) | B.at(At + std::size_t(i));
  return V;
}

// Walks the layout with At as the read position: 12 bytes of head, the format name after a 4-byte
// length, then the settings, layers and shapes sections, each after an 8-byte length. With the
// format "XP.h" the settings length stands at 20 and the settings themselves start at 28.
TFileParts Split(const std::vector<std::uint8_t>& B) {
  TFileParts P;
  std::size_t At = 0;
  P.Head.assign(B.begin(), B.begin() + 12);
  At = 12;
  const auto FL = std::size_t(Le(B, At, 4));
  P.Format.assign(reinterpret_cast<const char*>(&B[At + 4]), FL);
  At += 4 + FL;
  // Copies one section and moves At past it, so the calls below must follow the order of the
  // sections in the file.
  const auto Section = [&](std::vector<std::uint8_t>& Out) {
    const auto N = std::size_t(Le(B, At, 8));
    Out.assign(B.begin() + std::ptrdiff_t(At + 8), B.begin() + std::ptrdiff_t(At + 8 + N));
    At += 8 + N;
  };
  Section(P.Settings);
  Section(P.Layers);
  std::vector<std::uint8_t> Shapes;
  Section(Shapes);
  // The shapes section starts with a 4-byte count, hence 4. Each entry is a class name after a
  // 4-byte length and a record after an 8-byte length. For a first entry "TMyGroup" the name
  // starts at 8, the record length at 16 and the record at 24.
  std::size_t K = 4;
  for (std::uint64_t i = 0, N = Le(Shapes, 0, 4); i < N; ++i) {
    const auto CL = std::size_t(Le(Shapes, K, 4));
    String Class(reinterpret_cast<const char*>(&Shapes[K + 4]), CL);
    K += 4 + CL;
    const auto RL = std::size_t(Le(Shapes, K, 8));
    P.Records.push_back(
        {Class, std::vector<std::uint8_t>(Shapes.begin() + std::ptrdiff_t(K + 8),
                                          Shapes.begin() + std::ptrdiff_t(K + 8 + RL))});
    K += 8 + RL;
  }
  return P;
}

// The reverse of Split. Every length is computed from the parts as they are now, so after a change
// to one part the container around it is still well formed and the loader gets as far as the
// changed part.
std::vector<std::uint8_t> Join(const TFileParts& P) {
  test::TBytes W;
  W.Raw(P.Head.data(), P.Head.size());
  W.Str(P.Format);
  W.I64(std::int64_t(P.Settings.size()));
  W.Raw(P.Settings.data(), P.Settings.size());
  W.I64(std::int64_t(P.Layers.size()));
  W.Raw(P.Layers.data(), P.Layers.size());
  // Built in a buffer of its own because the length of the section has to be written before its
  // contents.
  test::TBytes S;
  S.I32(P.ShapeCount ? *P.ShapeCount : std::int32_t(P.Records.size()));
  for (const auto& [Class, Rec] : P.Records) {
    S.Str(Class);
    S.I64(std::int64_t(Rec.size()));
    S.Raw(Rec.data(), Rec.size());
  }
  W.I64(std::int64_t(S.B.size()));
  W.Raw(S.B.data(), S.B.size());
  return W.B;
}

// Found by the fuzzer: a page the control cannot grow to at the file's zoom made the setters
// keep the surface's old zoom, so the drawing loaded with settings that were not the file's.
TEST_F(DrawingFile, SettingsTheControlCannotTakeStillLoad) {
  TFileParts P = Split(Saved(Cad));
  // Only the style byte changes. The sides stored behind it are still those of A5, and the loaded
  // page must nevertheless report A0.
  P.Settings[0] = Byte(TPageStyle::A0);
  const double Zoom = 50;  // A0 at 50x is far beyond the largest control
  // Zoom lies at offset 19: one byte each for style and orientation, two 4-byte sides, one byte
  // for the unit and 8 for the ratio. That is no aligned address for a double, so the bytes are
  // copied.
  std::memcpy(&P.Settings[19], &Zoom, 8);
  TZiVAD Other;
  test::TInputStream M(Join(P));
  Other.LoadFromStream(M);
  EXPECT_EQ(Other.Zoom(), 50);
  EXPECT_EQ(Other.PageStyle(), TPageStyle::A0);
  // Settings beyond the control's limits must also survive being saved and loaded once more.
  TZiVAD Third;
  test::TInputStream M2(Saved(Other));
  Third.LoadFromStream(M2);
  EXPECT_EQ(Saved(Third), Saved(Other));
}

// The tests below build their files with Split and Join. If the two disagreed with the real
// layout, a damaged file could be refused for the wrong reason, so this test has to hold first.
TEST_F(DrawingFile, SplitAndJoinGiveBackTheSavedBytes) {
  const auto Bytes = Saved(Cad);
  const TFileParts P = Split(Bytes);
  EXPECT_EQ(P.Format, "XP.h");
  EXPECT_EQ(P.Records.size(), std::size_t(Cad.ShapeCount()));
  EXPECT_EQ(Join(P), Bytes);
}

TEST_F(DrawingFile, AFileOfOlderRecordsLoads) {
  for (int V : {test::V2, test::V5, test::V7, test::Ve}) {
    SCOPED_TRACE(test::RecordVersions[V]);
    TFileParts P = Split(Saved(Cad));
    P.Format = test::RecordVersions[V];
    // The saved records are in the current layout and do not fit the older format name, so they
    // are replaced by records built for version V.
    P.Records.clear();
    test::TRecordFields F;
    // The file holds just two shapes, so the relations are cleared: an index of a shape that is
    // not there would make the loader refuse it. For the same reason each ShapeIndex below equals
    // the position of its record.
    F.Children.clear();
    F.LinkLines.clear();
    F.ParentIndex = -1;
    F.LayerId = 0;
    F.ShapeIndex = 0;
    P.Records.push_back({"TMyRectangle", test::BuildRecord(F, V, "TMyRectangle")});
    F.ShapeIndex = 1;
    F.Name = "Second";
    P.Records.push_back({"TMyText", test::BuildRecord(F, V, "TMyText")});
    TZiVAD Other;
    test::TInputStream M(Join(P));
    Other.LoadFromStream(M);
    ASSERT_EQ(Other.ShapeCount(), 2);
    EXPECT_EQ(Other.Shapes[1]->Name(), "Second");
    EXPECT_EQ(Other.Shapes[0]->Info(), F.Info);
    // The older name is not kept: after the load the surface stands at the current layout,
    // whatever the file said.
    EXPECT_EQ(Other.FormatVersion, "XP.h");
    // The file always writes the current layout.
    EXPECT_EQ(Split(Saved(Other)).Format, "XP.h");
  }
}

TEST_F(DrawingFile, ALaterContainerVersionWithMoreFieldsStillLoads) {
  TFileParts P = Split(Saved(Cad));
  P.Head[8] = 2;                                 // container version 2
  // Join counts the added bytes into the section length, so a reader that goes by the length skips
  // them. Records are stricter: one extra byte there is refused, as the damage table below shows.
  P.Settings.insert(P.Settings.end(), 7, 0xAB);  // fields this reader does not know
  P.Layers.insert(P.Layers.end(), 3, 0xCD);
  auto Bytes = Join(P);
  test::TBytes Extra;  // and a section after the ones it knows
  // An 8-byte length of 4 and then 4 bytes of content, the same form as the other sections.
  Extra.I64(4);
  Extra.I32(123);
  Bytes.insert(Bytes.end(), Extra.B.begin(), Extra.B.end());
  TZiVAD Other;
  test::TInputStream M(Bytes);
  Other.LoadFromStream(M);
  EXPECT_EQ(Other.ShapeCount(), Cad.ShapeCount());
}

TEST_F(DrawingFile, AFileCutAtAnyByteRaisesAndChangesNothing) {
  // A small drawing: one shape of each of two layers and a connector.
  TZiVAD Small;
  // Every byte of this file costs one load, so the drawing is kept small.
  Small.SetBounds(0, 0, 200, 200);
  Small.AddLayer("Second", true);
  auto* R = test::AddBox(Small, "R", 1, 1, 20, 20);
  R->Anchors = {TMyPoint{20, 10}};
  auto* C = test::StoreConnector(Small, {TMyPoint{20, 10}, TMyPoint{50, 10}});
  test::Attach(C, 0, R, 0);
  const auto Bytes = Saved(Small);

  const String Before = State(Cad);
  const auto SavedBefore = Saved(Cad);
  // Cut stops one short of the full size, since the whole file would load. Cut 0 is the empty
  // stream.
  for (std::size_t Cut = 0; Cut < Bytes.size(); ++Cut) {
    test::TInputStream M(
        std::vector<std::uint8_t>(Bytes.begin(), Bytes.begin() + std::ptrdiff_t(Cut)));
    EXPECT_THROW(Cad.LoadFromStream(M), EReadError) << "cut at " << Cut;
    // ASSERT ends the test at the first change; otherwise each later cut would be compared with a
    // surface that is already altered.
    ASSERT_EQ(State(Cad), Before) << "cut at " << Cut;
  }
  // State was compared after each cut; the full bytes are compared once at the end for the
  // settings that State does not show.
  EXPECT_EQ(Saved(Cad), SavedBefore);
}

struct FileDamage {
  const char* Label;
  // A plain function pointer, so the lambdas in the table cannot capture anything and have to work
  // on the parts alone.
  void (*Damage)(TFileParts&);
};

// A record that is valid at position Index: no relations, on layer 0, with a name of its own. The
// one field a table row changes is then the only reason to refuse the file.
test::TRecordFields PlainAt(int Index) {
  test::TRecordFields F;
  F.Children.clear();
  F.LinkLines.clear();
  F.ParentIndex = -1;
  F.LayerId = 0;
  F.ShapeIndex = Index;
  F.Name = "S" + std::to_string(Index);
  return F;
}

// Replaces the records of P with two plain ones after Change has edited their fields. They are
// built in layout Vh, which goes with the "XP.h" that Split left in P.Format.
void TwoShapes(TFileParts& P, void (*Change)(test::TRecordFields&, test::TRecordFields&),
               const char* Kind0 = "TMyGroup", const char* Kind1 = "TMyGroup") {
  auto F0 = PlainAt(0), F1 = PlainAt(1);
  Change(F0, F1);
  P.Records = {{Kind0, test::BuildRecord(F0, test::Vh, Kind0)},
               {Kind1, test::BuildRecord(F1, test::Vh, Kind1)}};
}

const FileDamage FileDamages[] = {
    {"bad_magic", [](TFileParts& P) { P.Head[0] = 'X'; }},
    {"container_version_0", [](TFileParts& P) { P.Head[8] = 0; }},
    {"format_with_a_blank", [](TFileParts& P) { P.Format = " XP.h"; }},
    {"unknown_format", [](TFileParts& P) { P.Format = "XP.q"; }},
    {"huge_shape_count", [](TFileParts& P) { P.ShapeCount = 0x7FFFFFFF; }},
    {"negative_shape_count", [](TFileParts& P) { P.ShapeCount = -1; }},
    {"unknown_class", [](TFileParts& P) { P.Records[0].first = "TMyTeapot"; }},
    {"record_longer_than_its_fields", [](TFileParts& P) { P.Records[0].second.push_back(0); }},
    {"record_out_of_place",
     [](TFileParts& P) {
       // The second record stands at position 1 but claims index 0.
       TwoShapes(P, [](test::TRecordFields&, test::TRecordFields& B) { B.ShapeIndex = 0; });
     }},
    {"member_out_of_range",
     [](TFileParts& P) {
       // With two shapes only the indices 0 and 1 exist.
       TwoShapes(P, [](test::TRecordFields& A, test::TRecordFields&) { A.Children = {9}; });
     }},
    {"group_loop",
     [](TFileParts& P) {
       // Each shape names the other as its parent, so a walk upwards from either would never end.
       TwoShapes(P, [](test::TRecordFields& A, test::TRecordFields& B) {
         A.ParentIndex = 1;
         B.ParentIndex = 0;
       });
     }},
    {"member_loop",
     [](TFileParts& P) {
       // The same loop seen from above. The file stores parents and members separately, so each
       // direction needs its own row.
       TwoShapes(P, [](test::TRecordFields& A, test::TRecordFields& B) {
         A.Children = {1};
         B.Children = {0};
       });
     }},
    {"link_line_that_is_no_connector",
     [](TFileParts& P) {
       // Shape 1 exists, but it is a group, and LinkLines may name connectors only.
       TwoShapes(P, [](test::TRecordFields& A, test::TRecordFields&) { A.LinkLines = {1}; });
     }},
    {"connector_end_to_a_missing_anchor",
     [](TFileParts& P) {
       TwoShapes(
           P,
           [](test::TRecordFields& A, test::TRecordFields& B) {
             // The rectangle has no anchors, so anchor 0 names nothing although shape 0 exists.
             // The other end is free, with -1 for both shape and anchor, so the start is the only
             // fault in the file.
             A.Anchors = {};
             B.StartShapeIndex = 0;
             B.StartAnchor = 0;
             B.EndShapeIndex = -1;
             B.EndAnchor = -1;
           },
           "TMyRectangle", "TMyLinkLine");
     }},
    {"shape_on_a_missing_layer",
     [](TFileParts& P) {
       TwoShapes(P, [](test::TRecordFields& A, test::TRecordFields&) { A.LayerId = 9; });
     }},
    {"two_layers_with_one_id",
     [](TFileParts& P) {
       // The current layer 0, then the next layer id and the number of layers, both 2, then the
       // layers themselves. Both entries carry id 0, so a shape on layer 0 would belong to either.
       test::TBytes W;
       W.I32(0);
       W.I32(2);
       W.I32(2);
       for (const char* Name : {"a", "b"}) {
         W.I32(0);
         W.Str(Name);
         W.U8(1);
       }
       P.Layers = W.B;
     }},
    {"current_layer_missing", [](TFileParts& P) { P.Layers[0] = 7; }},
    {"zoom_nan",
     [](TFileParts& P) {
       // Every ordered comparison with NaN is false, so a check such as "zoom <= 0" alone would
       // let it through.
       const double Nan = std::numeric_limits<double>::quiet_NaN();
       std::memcpy(&P.Settings[19], &Nan, 8);  // style, orientation, 2 sides, unit, ratio: zoom
     }},
};

class DamagedFiles : public ::testing::TestWithParam<FileDamage> {};

TEST_P(DamagedFiles, AreRefusedAndChangeNothing) {
  test::MessageCapture Messages;
  TZiVAD Cad;
  // The box gives State a shape to lose, so a load that clears the surface before it finds the
  // damage is caught.
  test::AddBox(Cad, "Keep", 1, 2, 30, 40);
  TFileParts P = Split(Saved(Cad));
  GetParam().Damage(P);
  const String Before = State(Cad);
  test::TInputStream M(Join(P));
  EXPECT_THROW(Cad.LoadFromStream(M), EReadError);
  EXPECT_EQ(State(Cad), Before);
}

// The labels become test names, so each must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, DamagedFiles, ::testing::ValuesIn(FileDamages),
                         [](const auto& Info) { return String(Info.param.Label); });

// ---------------------------------------------------------------------------------------------
// Pasting
// ---------------------------------------------------------------------------------------------

TEST_F(DrawingFile, PastedShapesGetNewIdsAndNamesKeepTheirRelationsAndAreOneAction) {
  Cad.ClearJournal();
  Cad.ClearSelection();
  // Only the group is selected; its members must come along without being selected themselves.
  Cad.SelectShape(G);
  TMemoryStream M;
  Cad.SaveShapesToStream(Cad.Selection, M);
  // Writing left the position at the end of the stream, and the paste reads from the current
  // position.
  M.SetPosition(0);
  const int Before = Cad.ShapeCount();
  const int NextId = Cad.NextShapeId;
  ASSERT_EQ(Cad.PasteFromStream(M, 10), 3);  // the group and its two members

  ASSERT_EQ(Cad.ShapeCount(), Before + 3);
  TMyShape* PA = Cad.Shapes[std::size_t(Before)].get();
  TMyShape* PB = Cad.Shapes[std::size_t(Before + 1)].get();
  TMyShape* PG = Cad.Shapes[std::size_t(Before + 2)].get();
  // The copies are appended in their old z-order. With six shapes before, the members land at 6
  // and 7 and the group at 8, so the indices 0, 1 and 2 in the copied relations must be rewritten.
  EXPECT_EQ(PG->Children, (TMyShapeNo{std::uint32_t(Before), std::uint32_t(Before + 1)}));
  EXPECT_EQ(PA->ParentIndex, Before + 2);
  EXPECT_EQ(PB->ParentIndex, Before + 2);
  // The connector was not copied: the members lose their link lines.
  EXPECT_TRUE(PA->LinkLines.empty());
  EXPECT_EQ(PA->ShapeId, NextId);
  EXPECT_EQ(Cad.NextShapeId, NextId + 3);
  EXPECT_EQ(Cad.ShapeByName(PA->Name()), PA);
  EXPECT_NE(PA->Name(), "BoxA");
  EXPECT_NE(PG->Name(), "Grp");
  // The offset is given in device pixels and divided by the zoom: 10 / 1.5 moves each coordinate
  // by about 6.67 logical units. It is rounded to Single here so that the exact comparison below
  // holds.
  const Single D = Single(10 / Cad.Zoom());
  EXPECT_EQ(PA->Points[0], (TMyPoint{A->Points[0].X + D, A->Points[0].Y + D}));
  EXPECT_EQ(PA->LayerId, Cad.CurrentLayerId);
  // The members are pasted but not selected, just as only the group was selected for the copy.
  ASSERT_EQ(Cad.SelectedCount(), 1);
  EXPECT_EQ(Cad.Selection[0], PG);
  ASSERT_FALSE(Cad.Journal.empty());
  // The journal was cleared above, so these entries are all from the paste. They share one action
  // id, which makes the three shapes a single action.
  for (const TSavedShape& R : Cad.Journal) {
    EXPECT_EQ(R.ActionKind, ACT_ADD);
    EXPECT_EQ(R.ActionId, 0);
  }
}

TEST_F(DrawingFile, AConnectorPastedWithBothEndsKeepsThem) {
  Cad.ClearSelection();
  Cad.SelectShape(G);
  Cad.SelectShape(L);
  TMemoryStream M;
  Cad.SaveShapesToStream(Cad.Selection, M);
  M.SetPosition(0);
  const int Base = Cad.ShapeCount();
  // Two members, the group and the connector. With six shapes before they land at 6, 7, 8 and 9,
  // so the ends must change from 0 and 1 to 6 and 7, and the link line of A from 3 to 9.
  ASSERT_EQ(Cad.PasteFromStream(M), 4);
  auto* PL = ShapeCast<TMyLinkLine>(Cad.Shapes[std::size_t(Base + 3)].get());
  ASSERT_NE(PL, nullptr);
  EXPECT_EQ(PL->StartShapeIndex, Base);
  EXPECT_EQ(PL->EndShapeIndex, Base + 1);
  EXPECT_EQ(PL->EndAnchor, 1);
  EXPECT_EQ(Cad.Shapes[std::size_t(Base)]->LinkLines, (TMyShapeNo{std::uint32_t(Base + 3)}));
}

TEST_F(DrawingFile, AFailedPasteChangesNothing) {
  Cad.ClearSelection();
  Cad.SelectShape(G);
  TMemoryStream M;
  Cad.SaveShapesToStream(Cad.Selection, M);
  const std::vector<std::uint8_t> Bytes(M.Memory(), M.Memory() + M.Size());
  const String Before = State(Cad);
  // Every seventh position is a sample; the file test above goes through every byte.
  for (std::size_t Cut = 0; Cut < Bytes.size(); Cut += 7) {
    test::TInputStream Part(
        std::vector<std::uint8_t>(Bytes.begin(), Bytes.begin() + std::ptrdiff_t(Cut)));
    EXPECT_THROW(Cad.PasteFromStream(Part), EReadError) << "cut at " << Cut;
    ASSERT_EQ(State(Cad), Before) << "cut at " << Cut;
  }
}

TEST_F(DrawingFile, APasteThatWouldOverflowACoordinateIsRefused) {
  // The shift is 2^30 / 1e-24, about 1.07e33. Neighbouring Singles near the maximum lie about 2e31
  // apart, so adding the shift to a corner at Edge gives infinity. At zoom 1 the shift would be
  // about 1.07e9, far less than half that spacing, and the sum would round back to Edge without
  // overflowing.
  const Single Edge = std::numeric_limits<Single>::max();
  auto* Far = test::Store<TMyRectangle>(Cad, test::Box(Edge, Edge, Edge, Edge));
  Cad.ClearSelection();
  Cad.SelectShape(Far);
  TMemoryStream M;
  Cad.SaveShapesToStream(Cad.Selection, M);
  M.SetPosition(0);
  Cad.SetZoom(1e-24);  // 2^30 device pixels are then far beyond the single range
  const String Before = State(Cad);
  EXPECT_THROW(Cad.PasteFromStream(M, 1 << 30), EReadError);
  EXPECT_EQ(State(Cad), Before);
}

TEST_F(DrawingFile, CopyAndPasteThroughTheClipboard) {
  // Qt's clipboard belongs to the GUI application. Under a plain QCoreApplication, or none at all,
  // the cast gives null and the test is skipped.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    GTEST_SKIP() << "no GUI application";
  Cad.ClearSelection();
  EXPECT_FALSE(Cad.CopySelection());
  Cad.SelectShape(L);
  ASSERT_TRUE(Cad.CopySelection());
  const QMimeData* Mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(Mime, nullptr);
  // The same copy is offered twice: as shapes in the surface's own format, which a paste can read
  // back, and as a picture for other programs.
  EXPECT_TRUE(Mime->hasFormat(TZiVAD::ClipboardFormat));
  EXPECT_TRUE(Mime->hasFormat("image/png"));
  const int Before = Cad.ShapeCount();
  ASSERT_TRUE(Cad.PasteFromClipboard());
  EXPECT_EQ(Cad.ShapeCount(), Before + 1);
  EXPECT_EQ(Cad.Selection.size(), 1u);
  EXPECT_EQ(Cad.Selection[0], Cad.Shapes.back().get());

  // Cut takes the shape away and pastes back.
  const int Count = Cad.ShapeCount();
  // The paste above left its new connector selected, and that is the shape cut here. The clipboard
  // then holds the cut shape, so the next paste brings the count back.
  ASSERT_TRUE(Cad.CutSelection());
  EXPECT_EQ(Cad.ShapeCount(), Count - 1);
  ASSERT_TRUE(Cad.PasteFromClipboard());
  EXPECT_EQ(Cad.ShapeCount(), Count);
}

}  // namespace
}  // namespace cad
