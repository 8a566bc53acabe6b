/*
 * Adapts the image grabber's error strings to the exceptions of the screen grabber interface.
 * Screen reads go through m_grabber and window reads through XcbWindowCapture, both on the same
 * connection. That connection must outlive the object when borrowed.
 */
#include "Platform/X11/XcbScreenGrabber.h"

#include "Platform/PlatformCaptureError.h"
#include "Platform/X11/XcbConnection.h"
#include "Platform/X11/XcbWindowCapture.h"

XcbScreenGrabber::XcbScreenGrabber(XcbConnection& borrowed)
    : m_connection(borrowed)
    , m_grabber(borrowed)
{
}

// m_owned is declared before the reference and the grabber, so it is set when they are initialised
// from it and is destroyed after them.
XcbScreenGrabber::XcbScreenGrabber(std::unique_ptr<XcbConnection> owned)
    : m_owned(std::move(owned))
    , m_connection(*m_owned)
    , m_grabber(*m_owned)
{
}

XcbScreenGrabber::~XcbScreenGrabber() = default;

QRect XcbScreenGrabber::screenRect()
{
    return QRect(0, 0, m_connection.screen()->width_in_pixels, m_connection.screen()->height_in_pixels);
}

QImage XcbScreenGrabber::grab(const QRect& rect)
{
    QString error;
    QImage image = m_grabber.grab(rect, &error);
    if (image.isNull())
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed, error);
    return image;
}

void XcbScreenGrabber::grabInto(const QRect& rect, QImage& target)
{
    QString error;
    if (!m_grabber.grabInto(rect, target, &error))
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed, error);
}

std::optional<QImage> XcbScreenGrabber::grabStreamFrame(const QRect& rect, int maximumHeld)
{
    QString error;
    // Nothing with an error text is a failure and throws; nothing without one tells the caller
    // that this way of reading is not to be had. A null image is passed on as a value.
    std::optional<QImage> frame = m_grabber.grabStreamFrame(rect, maximumHeld, &error);
    if (!frame && !error.isEmpty())
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed, error);
    return frame;
}

QImage XcbScreenGrabber::grabWindow(quint32 windowID, const QSize& size, QString* reason)
{
    return XcbWindowCapture::grab(m_connection, windowID, size, reason);
}
