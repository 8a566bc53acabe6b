/*
 * Starts a capture session by pairing the mode with a fresh identifier and the current local time.
 */
#include "Capture/CaptureSession.h"

#include <QUuid>

CaptureSession CaptureSession::begin(CaptureMode mode)
{
    return {makeIdentifier(), mode, QDateTime::currentDateTime()};
}

QString CaptureSession::makeIdentifier()
{
    // The text form of a UUID begins with eight hexadecimal digits before its first dash, so the
    // cut contains no dash.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8);
}
