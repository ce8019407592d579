// Conversion between the layer's byte strings and Qt's strings.
#include <QString>

#include "Internal.h"

namespace platform {

namespace {

bool IsValidUtf8(const String& S) {
  std::size_t i = 0;
  const std::size_t N = S.size();
  while (i < N) {
    const auto C = static_cast<unsigned char>(S[i]);
    int More;
    if (C < 0x80) {
      ++i;
      continue;
    }
    if (C >= 0xC2 && C <= 0xDF) {
      More = 1;
    } else if (C >= 0xE0 && C <= 0xEF) {
      More = 2;
    } else if (C >= 0xF0 && C <= 0xF4) {
      More = 3;
    } else {
      return false;
    }
    // A sequence cut off by the end of the string is invalid: E2 82 alone has i 0, More 2 and N 2.
    if (i + std::size_t(More) >= N) return false;
    for (int k = 1; k <= More; ++k) {
      if ((static_cast<unsigned char>(S[i + std::size_t(k)]) & 0xC0) != 0x80) return false;
    }
    i += std::size_t(More) + 1;
  }
  return true;
}

}  // namespace

// Bytes that fail the UTF-8 check are read as Latin-1, where each byte is one character, so none
// is lost. A lone E9 becomes U+00E9, which FromQString writes back as the two bytes C3 A9.
QString ToQString(const String& S) {
  if (IsValidUtf8(S)) return QString::fromUtf8(S.data(), qsizetype(S.size()));
  return QString::fromLatin1(S.data(), qsizetype(S.size()));
}

String FromQString(const QString& S) {
  const QByteArray B = S.toUtf8();
  return String(B.constData(), std::size_t(B.size()));
}

}  // namespace platform
