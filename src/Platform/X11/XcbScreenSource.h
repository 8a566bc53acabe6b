#pragma once

#include "Platform/RandrMonitorList.h"
#include "Platform/ScreenSource.h"

#include <memory>

class QSocketNotifier;
class XcbConnection;

// The monitors of the X display from RandR: the monitors of RandR 1.5 (which include monitors made with
// `xrandr --setmonitor`), else the connected outputs with a CRTC, else the root window as one screen. Points are
// Qt's device-independent pixels: when Qt itself runs on this display its screens give the scale and the
// available area; otherwise the scale is 1 and the available area comes from _NET_WORKAREA.
// Changes of the arrangement (RandR events, a reconfigured root window, a new work area) arrive on a connection
// of their own and are reported on the thread that made the source (the main thread).
class XcbScreenSource : public ScreenSource
{
    Q_OBJECT

public:
    // Nothing when no X display can be reached (`reason` says why).
    static std::unique_ptr<XcbScreenSource> create(QString* reason = nullptr);
    ~XcbScreenSource() override;

    std::vector<PlatformScreen> screens() override;
    std::optional<QPointF> pointerPosition() override;
    std::optional<QString> focusedScreenName() override;

private:
    XcbScreenSource(std::unique_ptr<XcbConnection> queries, std::unique_ptr<XcbConnection> events);

    std::vector<PlatformScreen> nativeScreens();
    void watchForChanges();
    void readEvents();

    std::unique_ptr<XcbConnection> m_queries;
    std::unique_ptr<XcbConnection> m_events;
    QSocketNotifier* m_notifier = nullptr;
    RandrMonitorList::Support m_randr;
    uint8_t m_randrEventBase = 0;
    uint32_t m_workAreaAtom = 0;
};
