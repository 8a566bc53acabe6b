#pragma once

#include <QImage>
#include <QUuid>

#include <functional>

// One request to annotate an image: a fresh id per request, the image as the caller handed it, and the
// caller's completion, which receives the finished (composited) image on the GUI thread.
struct AnnotationEditorSession
{
    QUuid id;
    QImage image;
    std::function<void(const QImage&)> completion;
};
