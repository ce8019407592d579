// The desktop clipboard: bytes under a MIME type of the program's own, plus a picture for other
// programs.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Classes.h"
#include "platform/Graphics.h"

namespace platform {

class TClipboard {
 public:
  // Replaces the clipboard's contents by Data under Format and, when Picture is given and not
  // empty, the picture (offered as PNG and as an image). Raises EInvalidOperation when there is
  // no clipboard (no GUI application).
  void SetData(const String& Format, const std::vector<std::uint8_t>& Data, const TBitmap* Picture);
  [[nodiscard]] bool HasFormat(const String& Format) const;
  // The bytes under Format; empty when there are none.
  [[nodiscard]] std::vector<std::uint8_t> GetData(const String& Format) const;
  void Clear();
};
TClipboard& Clipboard();

}  // namespace platform
