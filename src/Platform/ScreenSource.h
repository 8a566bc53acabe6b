#pragma once

#include "Platform/PlatformScreen.h"

#include <QObject>
#include <QPointF>

#include <optional>
#include <vector>

// Where the program learns about the connected monitors and the pointer. Used on the main thread only.
class ScreenSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ScreenSource() override;

    // The connected monitors, the primary first, then in the platform's order.
    virtual std::vector<PlatformScreen> screens() = 0;
    // The pointer in device-independent pixels, X root orientation; nothing when it cannot be read.
    virtual std::optional<QPointF> pointerPosition() = 0;
    // The name of the screen that holds the focused window of this process; nothing when there is none.
    virtual std::optional<QString> focusedScreenName();

signals:
    // The arrangement of the monitors changed. Emitted on the main thread, once per change.
    void screensChanged();
};
