#pragma once

class ImageFormat;
class QImage;

// Where the editor's Save As hands the annotated image. GUI thread only.
class AnnotationImageSaving
{
public:
    virtual ~AnnotationImageSaving() = default;

    virtual void saveImage(const QImage& image, const ImageFormat& format) = 0;
};
