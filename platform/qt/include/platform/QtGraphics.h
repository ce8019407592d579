// The Qt side of the layer's bitmaps and fonts, for code that already works with Qt: the
// control host, the demo, tests. The component itself never sees these.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include "platform/Graphics.h"

namespace platform {

// The bitmap's pixels as a 32-bit image (a copy); a null image for an empty bitmap.
[[nodiscard]] QImage ToQImage(const TBitmap& Bitmap);
// Replaces the bitmap's pixels, size and palette by the image's: indexed and monochrome images
// become pf8bit with their colour table, all others pf24bit. Sizes the bitmap refuses raise
// EInvalidGraphic and leave it as it was.
void FromQImage(TBitmap& Bitmap, const QImage& Image);

// The Qt font the description resolves to at its pixel height, and its metrics; both stay
// valid until a property of the font changes.
[[nodiscard]] const QFont& QtFont(const TFont& Font);
[[nodiscard]] const QFontMetricsF& QtMetrics(const TFont& Font);
// The advance of Text in the font: QtMetrics(Font).horizontalAdvance(Text), remembered for up
// to 512 short texts measured in its face (a repaint measures every text shape's lines again).
[[nodiscard]] double QtAdvance(const TFont& Font, const String& Text);

}  // namespace platform
