/*
 * Builds a font from a family and pixel height, with fallback families in order of preference.
 */
#include "FormFont.h"

#include <QStringList>

namespace demo {

QFont FormFont(const char* Family, int PixelHeight, bool Bold) {
  const QString Name = QString::fromLatin1(Family);
  // The match is case-sensitive; "MS Sans Serif" takes the regular width.
  const bool Narrow = Name.contains(QLatin1String("Narrow"));
  QFont F{Name};
  const QString Similar =
      QString::fromLatin1(Narrow ? "Liberation Sans Narrow" : "Liberation Sans");
  F.setFamilies(QStringList{Name, Similar, QStringLiteral("Arial")});
  F.setPixelSize(PixelHeight);
  F.setBold(Bold);
  return F;
}

}  // namespace demo
