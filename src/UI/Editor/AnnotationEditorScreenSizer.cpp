/*
 * Passes window and image on to the sizing rule, keeping no state.
 */
#include "UI/Editor/AnnotationEditorScreenSizer.h"

#include "UI/Editor/AnnotationEditorWindowSizing.h"

void AnnotationEditorScreenSizer::sizeWindow(QWidget& window, const QImage& image)
{
    AnnotationEditorWindowSizing::apply(window, image);
}
