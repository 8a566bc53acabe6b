#include "Platform/ScreenGrabber.h"

ScreenGrabber::~ScreenGrabber() = default;

QCoro::Task<> ScreenGrabber::readyToGrab()
{
    co_return;
}
