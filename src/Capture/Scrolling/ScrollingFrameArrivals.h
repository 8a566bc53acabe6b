#pragma once

#include <QObject>

// Tells that a frame source has a new frame (or has stopped): emitted from the source's own thread, heard on the
// main thread, so the capture wakes for frames instead of looking for them at a fixed pace.
class ScrollingFrameArrivals : public QObject
{
    Q_OBJECT

signals:
    void arrived();
};
