#pragma once

class QImage;
class QWidget;

// Gives the editor window its size for a newly shown image. GUI thread only.
class AnnotationEditorWindowSizer
{
public:
    virtual ~AnnotationEditorWindowSizer() = default;

    virtual void sizeWindow(QWidget& window, const QImage& image) = 0;
};
