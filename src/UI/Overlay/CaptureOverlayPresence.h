#pragma once

#include <QObject>

#include <functional>

// Whether a capture overlay (the selection overlay or the window picker) covers the screen now. Those windows
// stand above every managed window and hold the keyboard, so a question or a chooser opened meanwhile would be
// hidden under them and answered by keys meant for the overlay: such windows wait here until the overlays have
// closed. One per application, made by its composition root and given to the overlays and to the windows that
// wait for them. Main thread only.
class CaptureOverlayPresence : public QObject
{
    Q_OBJECT

public:
    // Marks an overlay as showing for the object's life; `presence` outlives it.
    class Showing
    {
    public:
        explicit Showing(CaptureOverlayPresence& presence);
        ~Showing();
        Showing(const Showing&) = delete;
        Showing& operator=(const Showing&) = delete;

    private:
        CaptureOverlayPresence& m_presence;
    };

    bool isShowing() const { return m_showing > 0; }
    // Runs `work` now when no overlay shows, else once the last one has closed (never when `context` went first).
    void whenClosed(QObject* context, std::function<void()> work);

signals:
    void allClosed();

private:
    int m_showing = 0;
};
