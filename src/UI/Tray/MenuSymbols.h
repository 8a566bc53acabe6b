#pragma once

#include <QIcon>
#include <QString>

// The tray menu's symbols: the desktop theme's icon where a freedesktop name fits, our own SVG otherwise.
namespace MenuSymbols {

QIcon icon(const QString& symbolName);

}  // namespace MenuSymbols
