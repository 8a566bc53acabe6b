#include "Platform/ScreenGrabber.h"

ScreenGrabber::~ScreenGrabber() = default;

QCoro::Task<> ScreenGrabber::readyToGrab()
{
    co_return;
}

bool ScreenGrabber::reportsNewPictures(std::function<void()>)
{
    return false;
}

std::optional<QByteArray> ScreenGrabber::encodedPicture(const QRect&)
{
    return std::nullopt;
}
