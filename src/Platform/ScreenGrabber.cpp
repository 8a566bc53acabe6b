#include "Platform/ScreenGrabber.h"

ScreenGrabber::~ScreenGrabber() = default;

QCoro::Task<> ScreenGrabber::readyToGrab()
{
    co_return;
}

std::optional<QImage> ScreenGrabber::grabStreamFrame(const QRect&, int)
{
    return std::nullopt;
}
