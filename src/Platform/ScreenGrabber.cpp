/*
 * Gives the defaults for a grabber that answers reads directly: ready at once, no frame memory, no
 * picture notices, no encoded file.
 */
#include "Platform/ScreenGrabber.h"

ScreenGrabber::~ScreenGrabber() = default;

QCoro::Task<bool> ScreenGrabber::readyToGrab()
{
    co_return true;
}

std::optional<QImage> ScreenGrabber::grabStreamFrame(const QRect&, int)
{
    return std::nullopt;
}

bool ScreenGrabber::reportsNewPictures(std::function<void()>)
{
    return false;
}

std::optional<QByteArray> ScreenGrabber::encodedPicture(const QRect&)
{
    return std::nullopt;
}
