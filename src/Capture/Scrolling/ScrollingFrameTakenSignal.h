#pragma once

#include <QObject>

// Tells, on the main thread, that a capture run's stitcher has finished with another frame (or that the run ended),
// for whoever waits to act on the next step only then.
class ScrollingFrameTakenSignal : public QObject
{
    Q_OBJECT

signals:
    void taken();
};
