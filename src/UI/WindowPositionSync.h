#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <optional>

class PlatformBackend;
class QWidget;
class QWindow;

// Keeps Qt's idea of where a top-level window stands in step with the display server's. Qt learns a window's
// position from the notices the server sends about it, and while a window manager takes a window on (at each
// show) it reparents the window into a frame of its own and only then moves that frame into place: a notice that
// Qt handles in between gives the frame's interim corner, and no later notice corrects it. Qt then believes the
// window stands in the top-left corner while it shows where it was put, and every move made from that belief (a
// drag, a stored frame) goes wrong. So each time the window comes on screen (by then the window manager is done
// with it), this asks the platform where it really is and, where Qt disagrees, moves it there, where it already
// stands. A move of our own made after the show stands instead: the server may not have carried it out yet when
// the window comes on screen, and a notice Qt handled since may carry the older place. Owned by the window it
// watches.
class WindowPositionSync : public QObject
{
    Q_OBJECT

public:
    // Does nothing without a platform.
    static void watch(QWidget* window, PlatformBackend* platform);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowPositionSync(QWidget* window, PlatformBackend* platform);
    void sync();

    QWidget* m_window;
    PlatformBackend* m_platform;
    QPointer<QWindow> m_handle;
    bool m_shownSinceSync = false;
    std::optional<QPoint> m_movedSinceShow;  // where our own last move since the show put the window
};
