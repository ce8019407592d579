// Decodes JPEG pictures (the banner of the main form) with libjpeg, called directly.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace demo {

// A decoded picture, or an empty image and the reason it could not be decoded.
struct TJpegResult {
  QImage Image;   // Format_RGB888; null when decoding failed
  QString Error;  // empty on success
  [[nodiscard]] bool Ok() const { return Error.isEmpty(); }
};

// Larger pictures are refused before any pixel memory is taken, so a hostile header
// cannot exhaust memory.
inline constexpr int MaxJpegSide = 8192;
inline constexpr long long MaxJpegPixels = 16LL * 1024 * 1024;

// Never throws and never aborts: malformed, truncated or unsupported data give an error text.
// Libjpeg's warnings (corrupt or missing data it would paper over with grey) count as errors too.
[[nodiscard]] TJpegResult DecodeJpeg(const QByteArray& Data);

}  // namespace demo
