#pragma once

#include <QObject>

class PlatformBackend;
class QWidget;

// Asks the platform to keep a floating overlay window on every desktop and off the taskbar and pager each time it
// is shown (a window manager drops those hints when a window is hidden, as our own captures do), and shows the
// window's FloatingWindowOutline only while no compositor runs to draw a shadow under it. Owned by the window it
// watches.
class FloatingOverlayMarker : public QObject
{
    Q_OBJECT

public:
    // Does nothing without a platform.
    static void watch(QWidget* window, PlatformBackend* platform);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FloatingOverlayMarker(QWidget* window, PlatformBackend* platform);
    void mark();

    QWidget* m_window;
    PlatformBackend* m_platform;
};
