// The desktop clipboard on Qt's.
#include "platform/Clipboard.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/QtGraphics.h"

namespace platform {

namespace {

// Puts byte data under named formats on the desktop clipboard, with an optional picture beside it,
// and reads it back. SetData, HasFormat, GetData and Clear go through this accessor, which throws
// unless the application object is a QGuiApplication. The contents live in Qt's clipboard, not in
// TClipboard.
QClipboard& Board() {
  QClipboard* C = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                      ? QGuiApplication::clipboard()
                      : nullptr;
  if (!C) throw EInvalidOperation("There is no clipboard without a GUI application");
  return *C;
}

}  // namespace

void TClipboard::SetData(const String& Format, const std::vector<std::uint8_t>& Data,
                         const TBitmap* Picture) {
  QClipboard& C = Board();
  auto Mime = std::make_unique<QMimeData>();
  Mime->setData(QString::fromStdString(Format),
                QByteArray(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size())));
  if (Picture && !Picture->Empty()) {
    const QImage Image = ToQImage(*Picture);
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    // The picture is offered both as PNG bytes and as an image; if encoding fails, the image alone
    // goes out.
    if (Image.save(&Buffer, "PNG")) Mime->setData(QStringLiteral("image/png"), Png);
    Mime->setImageData(Image);
  }
  // QClipboard takes ownership of the mime data, hence release().
  C.setMimeData(Mime.release());
}

bool TClipboard::HasFormat(const String& Format) const {
  const QMimeData* M = Board().mimeData();
  return M && M->hasFormat(QString::fromStdString(Format));
}

std::vector<std::uint8_t> TClipboard::GetData(const String& Format) const {
  const QMimeData* M = Board().mimeData();
  if (!M) return {};
  // An absent format yields an empty array, so callers cannot tell it from empty data.
  const QByteArray B = M->data(QString::fromStdString(Format));
  return std::vector<std::uint8_t>(B.begin(), B.end());
}

void TClipboard::Clear() { Board().clear(); }

TClipboard& Clipboard() {
  static TClipboard C;
  return C;
}

}  // namespace platform
