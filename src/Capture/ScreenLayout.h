#pragma once

#include <QRectF>
#include <QtGlobal>

// One connected display as the stored-selection resolver sees it.
struct ScreenLayout
{
    quint32 displayID = 0;  // 0 for a screen without an identifier
    QRectF frame;             // global points
    QRectF visibleFrame;

    bool operator==(const ScreenLayout&) const = default;
};
