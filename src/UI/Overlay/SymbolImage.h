#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The toolbar symbols by their names ("timer", "mic.fill", ...): the desktop theme's icon of the matching
// freedesktop name when there is one, else our own SVG; always painted as a one-colour silhouette.
namespace SymbolImage {

// A pixmap of `pointSize` square points at `devicePixelRatio`, in `colour`; null for an unknown name.
QPixmap pixmap(const QString& symbolName, int pointSize, const QColor& colour, double devicePixelRatio = 1);
bool isKnown(const QString& symbolName);

}  // namespace SymbolImage
