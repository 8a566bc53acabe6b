#pragma once

#include "UI/Editor/AnnotationEditorWindowSizer.h"

// The window's own layout rule (AnnotationEditorWindowSizing) on the screen it is on.
class AnnotationEditorScreenSizer final : public AnnotationEditorWindowSizer
{
public:
    void sizeWindow(QWidget& window, const QImage& image) override;
};
