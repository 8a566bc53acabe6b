#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The small line symbols of the history window and the floating overlays, drawn from our own SVGs so they look the same on every
// desktop. Named like the symbols they stand for ("pause.circle", "trash", "pin.fill", ...); an unknown name
// gives an empty icon.
namespace HistorySymbols {

QIcon icon(const QString& symbolName, const QColor& color);
bool hasSymbol(const QString& symbolName);

}  // namespace HistorySymbols
