// Writes the seed corpus of every fuzz target with the project's own writers: records of all
// eleven versions for all fifteen kinds, drawing files, clipboard bytes and bitmap blocks.
// Usage: fuzz_make_corpus <directory> <banner.jpg>
#include <filesystem>
#include <fstream>

#include "cad/CadTestSupport.h"
#include "FuzzSupport.h"
#include "cad/RecordFixture.h"

using namespace cad;
namespace fs = std::filesystem;

namespace {

void Put(const fs::path& Dir, const std::string& Name, const std::vector<std::uint8_t>& Bytes) {
  fs::create_directories(Dir);
  std::ofstream(Dir / Name, std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
}

std::vector<std::uint8_t> Bytes(TMemoryStream& M) { return fuzz::BytesOf(M); }

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc < 3) return 2;
  fuzz::Start();
  const fs::path Root = Argv[1];

  // One record of each version and kind, behind the two selector bytes.
  for (int V = 0; V < 11; ++V) {
    for (int K = 0; K < 15; ++K) {
      test::TRecordFields F;
      if (K % 3 == 0) F.Pattern = test::TinyBmp();
      auto R = test::BuildRecord(F, V, test::KindNames[K]);
      R.insert(R.begin(), {std::uint8_t(V), std::uint8_t(K)});
      Put(Root / "record", std::string("v") + test::RecordVersions[V] + "_" + test::KindNames[K],
          R);
    }
  }

  // A drawing of every kind, with a group and an attached connector.
  TZiVAD Cad;
  Cad.SetBounds(0, 0, 300, 200);
  Cad.AddLayer("Second", false);
  TMyShape* A = test::AddBox(Cad, "BoxA", 10, 10, 50, 40);
  A->Anchors = {TMyPoint{50, 25}};
  for (const char* Kind : test::KindNames) test::StoreByClass(Cad, Kind, test::Box(60, 10, 90, 40));
  auto* G = test::Store<TMyGroup>(Cad, test::Box(10, 10, 90, 40));
  test::MakeGroup(G, {A, Cad.ShapeByIndex(1)});
  auto* L = test::StoreConnector(Cad);
  test::Attach(L, 0, A, 0);
  TMemoryStream File;
  Cad.SaveToStream(File);
  Put(Root / "file", "drawing", Bytes(File));
  Put(Root / "paste", "drawing", Bytes(File));
  Cad.ClearSelection();
  Cad.SelectShape(G);
  Cad.SelectShape(L);
  TMemoryStream Clip;
  Cad.SaveShapesToStream(Cad.Selection, Clip);
  Put(Root / "paste", "selection", Bytes(Clip));
  Put(Root / "file", "selection", Bytes(Clip));
  TZiVAD Empty;
  TMemoryStream E;
  Empty.SaveToStream(E);
  Put(Root / "file", "empty", Bytes(E));

  // Bitmaps our codec writes, 24-bit and 8-bit, and one by hand.
  for (auto Format : {TPixelFormat::pf24bit, TPixelFormat::pf8bit}) {
    TBitmap B;
    B.SetPixelFormat(Format);
    B.SetSize(7, 5);
    B.Canvas().SetPixel(3, 2, 0x123456);
    TMemoryStream M;
    B.SaveToStream(M);
    Put(Root / "bmp", Format == TPixelFormat::pf8bit ? "bits8" : "bits24", Bytes(M));
  }
  Put(Root / "bmp", "tiny", test::TinyBmp());

  // The demo's banner.
  std::ifstream In(Argv[2], std::ios::binary);
  std::vector<std::uint8_t> Jpeg((std::istreambuf_iterator<char>(In)), {});
  Put(Root / "jpeg", "banner", Jpeg);
  return 0;
}
