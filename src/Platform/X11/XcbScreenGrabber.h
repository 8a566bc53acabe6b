#pragma once

#include "Platform/ScreenGrabber.h"
#include "Platform/X11/XcbImageGrabber.h"

#include <memory>

class XcbConnection;

// A screen grabber over one X connection: either a borrowed one (the main thread's) or one of its own (a
// stream's, opened for the stream's thread).
class XcbScreenGrabber : public ScreenGrabber
{
public:
    explicit XcbScreenGrabber(XcbConnection& borrowed);
    explicit XcbScreenGrabber(std::unique_ptr<XcbConnection> owned);
    ~XcbScreenGrabber() override;

    QRect screenRect() override;
    QImage grab(const QRect& rect) override;
    void grabInto(const QRect& rect, QImage& target) override;
    std::optional<QImage> grabStreamFrame(const QRect& rect, int maximumHeld) override;
    QImage grabWindow(quint32 windowID, const QSize& size, QString* reason) override;

    // Whether grabs keep shared memory attached for the next one (see XcbImageGrabber).
    void keepMemoryForReuse(bool keeps) { m_grabber.setKeepsMemoryForReuse(keeps); }

private:
    std::unique_ptr<XcbConnection> m_owned;
    XcbConnection& m_connection;
    XcbImageGrabber m_grabber;
};
