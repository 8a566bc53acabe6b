#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The editor's symbols by name ("arrow.up.right", "12.circle.fill", "square.3.layers.3d", ...), painted as
// one-colour line art so that they look the same on every desktop; names the overlay toolbar knows come from
// there. An unknown name gives an empty pixmap.
namespace AnnotationEditorSymbols {
QPixmap pixmap(const QString& name, int size, const QColor& color, double devicePixelRatio = 1);
// Normal and checked states in the palette's text colours.
QIcon icon(const QString& name, int size = 18);
}  // namespace AnnotationEditorSymbols
