#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <xcb/xcb.h>

#include <chrono>

// Tells when the desktop's keyboard focus may have moved: the window manager changed the active window (EWMH
// _NET_ACTIVE_WINDOW on the root, whose property changes Qt's connection hears), or the focus came to one of our
// windows (which a window manager need not announce). Main thread; needs the xcb platform.
class XcbActiveWindowWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    XcbActiveWindowWatch();
    ~XcbActiveWindowWatch() override;

    // Emits `changed` at the next such notice, or after `bound`, whichever comes first.
    void expect(std::chrono::milliseconds bound);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void changed();

private:
    void tell();

    class QTimer* m_bound = nullptr;
    xcb_atom_t m_activeWindowAtom = XCB_ATOM_NONE;
    bool m_expecting = false;
};
