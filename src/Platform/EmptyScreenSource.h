#pragma once

#include "Platform/ScreenSource.h"

// A desktop without screens: what is left when no display can be reached.
class EmptyScreenSource : public ScreenSource
{
    Q_OBJECT

public:
    using ScreenSource::ScreenSource;

    std::vector<PlatformScreen> screens() override { return {}; }
    std::optional<QPointF> pointerPosition() override { return std::nullopt; }
};
