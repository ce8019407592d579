// A bitmap block as records store it: the input is the block's bytes, behind its size.
#include "FuzzSupport.h"
#include "shapes/RecordsPriv.h"

using namespace cad;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TMemoryStream M;
  const auto N = std::int64_t(Size);
  M.WriteValue(N);
  if (Size) M.WriteBuffer(Data, Size);
  M.SetPosition(0);
  detail::TRecordReader R(M, detail::TRecordVersion::XPh);
  try {
    auto B = R.Bitmap("bitmap block");
    if (M.Position() != M.Size()) fuzz::Fail("the block was not read to its end");
    if (B) {
      // What decodes, saves; and what is saved decodes to the same size.
      TMemoryStream Out;
      B->SaveToStream(Out);
      Out.SetPosition(0);
      TBitmap Back;
      Back.LoadFromStream(Out);
      if (Back.Width() != B->Width() || Back.Height() != B->Height())
        fuzz::Fail("a bitmap did not round-trip");
    }
  } catch (const platform::Exception&) {
  }
  return 0;
}
