#pragma once

#include "Capture/CaptureMode.h"

#include <QDateTime>
#include <QString>

// One screenshot attempt, passed by value to everything that handles that capture.
struct CaptureSession
{
    QString id;  // 8 upper-case hexadecimal digits, also the capture's captureID
    CaptureMode mode = CaptureMode::area;
    QDateTime startedAt;

    // A session with a fresh random identifier, started now.
    static CaptureSession begin(CaptureMode mode);
    // The first 8 characters of a new random UUID in upper case.
    static QString makeIdentifier();
};
