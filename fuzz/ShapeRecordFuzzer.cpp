// One shape record: the first byte picks the format version, the second the class; the rest is
// the record. A record that reads must write and read back to the same fields; one that does not
// must leave the shape as it was.
#include "FuzzSupport.h"
#include "cad/RecordFixture.h"

using namespace cad;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  static TZiVAD* Cad = new TZiVAD();
  Cad->FormatVersion = test::RecordVersions[Data[0] % 11];
  const char* Kind = test::KindNames[Data[1] % 15];
  auto S = Cad->CreateShapeByClassName(Kind, Cad);
  const String Before = test::Describe(*S);
  test::TInputStream M(Data + 2, Size - 2);
  try {
    S->LoadFromStream(M);
  } catch (const platform::Exception&) {
    if (test::Describe(*S) != Before) fuzz::Fail("a refused record changed the shape");
    return 0;
  }
  TMemoryStream Out;
  S->SaveToStream(Out);
  const String Saved = Cad->FormatVersion;
  Cad->FormatVersion = "XP.h";
  auto Copy = Cad->CreateShapeByClassName(Kind, Cad);
  Out.SetPosition(0);
  Copy->LoadFromStream(Out);
  Cad->FormatVersion = Saved;
  if (Out.Position() != Out.Size()) fuzz::Fail("the reader did not take what the writer wrote");
  if (test::Describe(*Copy) != test::Describe(*S)) fuzz::Fail("a record did not round-trip");
  return 0;
}
