#pragma once

class QImage;
class QWidget;

// Gives the editor window its size for a newly shown image: the window's own layout rule
// (AnnotationEditorWindowSizing) on the screen it is on. GUI thread only.
class AnnotationEditorScreenSizer final
{
public:
    void sizeWindow(QWidget& window, const QImage& image);
};
