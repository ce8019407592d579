#include "JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace demo {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return. We jump back to the
// setjmp in the protected step that called libjpeg. Those steps hold only trivially destructible
// locals, so the jump skips no destructor.
struct TErrorManager {
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
  bool Warned;
};

void ErrorExit(j_common_ptr Info) {
  auto* Err = reinterpret_cast<TErrorManager*>(Info->err);
  (*Info->err->format_message)(Info, Err->Message);
  std::longjmp(Err->Jump, 1);
}

// Level -1 is a warning (corrupt data, premature end); keep the first one and print nothing.
void EmitMessage(j_common_ptr Info, int Level) {
  auto* Err = reinterpret_cast<TErrorManager*>(Info->err);
  if (Level < 0 && !Err->Warned) {
    Err->Warned = true;
    (*Info->err->format_message)(Info, Err->Message);
  }
}

// Reads the header; asks for RGB output.
bool ReadHeader(jpeg_decompress_struct* Info, TErrorManager* Err, const unsigned char* Data,
                unsigned long Size) {
  if (setjmp(Err->Jump)) return false;
  jpeg_mem_src(Info, Data, Size);
  jpeg_read_header(Info, TRUE);
  Info->out_color_space = JCS_RGB;
  return true;
}

bool StartDecompress(jpeg_decompress_struct* Info, TErrorManager* Err) {
  if (setjmp(Err->Jump)) return false;
  jpeg_start_decompress(Info);
  return true;
}

// Rows[y] points at row y of the destination picture, which has room for the output size.
bool ReadRows(jpeg_decompress_struct* Info, TErrorManager* Err, unsigned char* const* Rows) {
  if (setjmp(Err->Jump)) return false;
  while (Info->output_scanline < Info->output_height) {
    JSAMPROW Row = Rows[Info->output_scanline];
    if (jpeg_read_scanlines(Info, &Row, 1) != 1) return false;
  }
  jpeg_finish_decompress(Info);
  return true;
}

}  // namespace

TJpegResult DecodeJpeg(const QByteArray& Data) {
  TJpegResult Result;
  if (Data.isEmpty()) {
    Result.Error = QStringLiteral("JPEG picture: no data");
    return Result;
  }

  jpeg_decompress_struct Info{};
  TErrorManager Err{};
  Info.err = jpeg_std_error(&Err.Pub);
  Err.Pub.error_exit = ErrorExit;
  Err.Pub.emit_message = EmitMessage;
  jpeg_create_decompress(&Info);

  auto Fail = [&](const QString& Why) {
    jpeg_destroy_decompress(&Info);
    Result.Image = QImage();
    Result.Error = QStringLiteral("JPEG picture: ") + Why;
    return Result;
  };
  auto LibraryMessage = [&] {
    return Err.Message[0] ? QString::fromLocal8Bit(Err.Message)
                          : QStringLiteral("the picture data ends early");
  };

  const auto* Bytes = reinterpret_cast<const unsigned char*>(Data.constData());
  if (!ReadHeader(&Info, &Err, Bytes, static_cast<unsigned long>(Data.size())))
    return Fail(LibraryMessage());

  const long long W = Info.image_width;
  const long long H = Info.image_height;
  if (W <= 0 || H <= 0 || W > MaxJpegSide || H > MaxJpegSide)
    return Fail(QStringLiteral("size %1 x %2 is outside 1..%3 pixels per side")
                    .arg(W)
                    .arg(H)
                    .arg(MaxJpegSide));
  if (W * H > MaxJpegPixels)
    return Fail(QStringLiteral("size %1 x %2 is more than %3 pixels in all")
                    .arg(W)
                    .arg(H)
                    .arg(MaxJpegPixels));

  if (!StartDecompress(&Info, &Err)) return Fail(LibraryMessage());
  if (Info.output_components != 3 || Info.output_width != Info.image_width ||
      Info.output_height != Info.image_height)
    return Fail(QStringLiteral("unexpected output layout"));

  Result.Image = QImage(int(W), int(H), QImage::Format_RGB888);
  if (Result.Image.isNull())
    return Fail(QStringLiteral("out of memory for %1 x %2 pixels").arg(W).arg(H));
  std::vector<unsigned char*> Rows(static_cast<std::size_t>(H));
  for (int Y = 0; Y < int(H); ++Y) Rows[std::size_t(Y)] = Result.Image.scanLine(Y);

  if (!ReadRows(&Info, &Err, Rows.data())) return Fail(LibraryMessage());
  if (Err.Warned) return Fail(LibraryMessage());
  jpeg_destroy_decompress(&Info);
  return Result;
}

}  // namespace demo
