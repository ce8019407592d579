// The demo's JPEG banner decoder: any bytes give a picture or an error text, never a crash.
#include <QByteArray>

#include "FuzzSupport.h"
#include "JpegDecoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const auto R = demo::DecodeJpeg(
      QByteArray::fromRawData(reinterpret_cast<const char*>(Data), qsizetype(Size)));
  if (R.Ok() == R.Image.isNull()) fuzz::Fail("a result is neither a picture nor an error");
  if (R.Ok() && (R.Image.width() > demo::MaxJpegSide || R.Image.height() > demo::MaxJpegSide))
    fuzz::Fail("a picture above the size limit");
  return 0;
}
