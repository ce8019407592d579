// A drawing file loaded over a small drawing: a refused file leaves the drawing as it was; a
// loaded one saves to bytes that load to the same drawing again.
#include "cad/CadTestSupport.h"
#include "FuzzSupport.h"
#include "cad/RecordFixture.h"

using namespace cad;

namespace {

std::vector<std::uint8_t> Saved(TZiVAD& Cad) {
  TMemoryStream M;
  Cad.SaveToStream(M);
  return fuzz::BytesOf(M);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // One surface for the whole run: whatever the last accepted file left is the drawing a
  // refused one must not change.
  static TZiVAD& Cad = []() -> TZiVAD& {
    auto* C = new TZiVAD();
    test::AddBox(*C, "Keep", 1, 2, 30, 40);
    return *C;
  }();
  const auto Before = Saved(Cad);
  const int NextId = Cad.NextShapeId;
  test::TInputStream M(Data, Size);
  try {
    Cad.LoadFromStream(M);
  } catch (const platform::Exception&) {
    if (Saved(Cad) != Before || Cad.NextShapeId != NextId)
      fuzz::Fail("a refused file changed the drawing");
    return 0;
  }
  const auto Once = Saved(Cad);
  TZiVAD Again;
  test::TInputStream M2(Once.data(), Once.size());
  Again.LoadFromStream(M2);
  if (const auto Twice = Saved(Again); Twice != Once) {
    fuzz::Dump("once", Once);
    fuzz::Dump("twice", Twice);
    fuzz::Fail("a loaded drawing did not save and load the same");
  }
  return 0;
}
