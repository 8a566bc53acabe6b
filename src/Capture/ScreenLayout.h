#pragma once

#include "Utilities/Rect.h"

#include <QtGlobal>

// One connected display as the stored-selection resolver sees it.
struct ScreenLayout
{
    quint32 displayID = 0;  // 0 for a screen without an identifier
    Rect frame;             // global points
    Rect visibleFrame;

    bool operator==(const ScreenLayout&) const = default;
};
