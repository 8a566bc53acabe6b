#pragma once

#include <QImage>

// Opens an image in the annotation editor and decides what becomes of the annotated image: stored with its
// capture, or made the application's last capture. Main thread.
class AnnotationRoute
{
public:
    virtual ~AnnotationRoute() = default;
    virtual void annotate(const QImage& image) = 0;
};
