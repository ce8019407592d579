// The paste path: clipboard bytes pasted onto a drawing. A refused paste leaves the drawing as
// it was; an accepted one leaves every relation on the surface naming a shape there.
#include "cad/CadTestSupport.h"
#include "FuzzSupport.h"
#include "cad/RecordFixture.h"

using namespace cad;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TZiVAD Cad;
  test::AddBox(Cad, "Keep", 1, 2, 30, 40);
  TMemoryStream Before;
  Cad.SaveToStream(Before);
  const std::size_t Journal = Cad.Journal.size();
  test::TInputStream M(Data, Size);
  int Added = 0;
  try {
    Added = Cad.PasteFromStream(M);
  } catch (const platform::Exception&) {
    TMemoryStream After;
    Cad.SaveToStream(After);
    if (fuzz::BytesOf(After) != fuzz::BytesOf(Before) || Cad.NextShapeId != 1 ||
        Cad.Journal.size() != Journal)
      fuzz::Fail("a refused paste changed the drawing");
    return 0;
  }
  if (Cad.ShapeCount() != 1 + Added) fuzz::Fail("paste count");
  const auto N = std::int64_t(Cad.ShapeCount());
  for (std::int64_t k = 0; k < N; ++k) {
    const TMyShape& S = *Cad.Shapes[std::size_t(k)];
    if (S.ShapeIndex != k || S.ParentIndex < -1 || S.ParentIndex >= N)
      fuzz::Fail("a relation names no shape");
    for (auto I : S.Children)
      if (I >= N) fuzz::Fail("a member names no shape");
  }
  return 0;
}
