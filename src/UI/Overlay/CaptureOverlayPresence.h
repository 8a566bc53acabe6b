#pragma once

#include <QObject>

#include <functional>

// Whether a capture overlay (the selection overlay or the window picker) covers the screen now. Those windows
// stand above every managed window and hold the keyboard, so a question or a chooser opened meanwhile would be
// hidden under them and answered by keys meant for the overlay: such windows wait here until the overlays have
// closed. Main thread only.
class CaptureOverlayPresence : public QObject
{
    Q_OBJECT

public:
    // Marks an overlay as showing for the object's life.
    class Showing
    {
    public:
        Showing();
        ~Showing();
        Showing(const Showing&) = delete;
        Showing& operator=(const Showing&) = delete;
    };

    static CaptureOverlayPresence& instance();
    static bool isShowing();
    // Runs `work` now when no overlay shows, else once the last one has closed (never when `context` went first).
    static void whenClosed(QObject* context, std::function<void()> work);

signals:
    void allClosed();

private:
    int m_showing = 0;
};
