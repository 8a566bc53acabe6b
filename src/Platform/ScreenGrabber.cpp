#include "Platform/ScreenGrabber.h"

ScreenGrabber::~ScreenGrabber() = default;
