#pragma once

class QImage;
class QWidget;

// Sizes the editor window for an image on the window's screen (the primary screen before it has one): content
// limits and an initial size from AnnotationWindowLayout, centred in the screen's available area.
namespace AnnotationEditorWindowSizing {
void apply(QWidget& window, const QImage& image);
}
