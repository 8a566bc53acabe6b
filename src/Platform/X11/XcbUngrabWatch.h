#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <chrono>

// Tells when another client may have let go of a pointer or keyboard grab: the X server reports the end of a grab
// to this application's windows as focus and crossing events in Ungrab mode, which Qt receives on its own
// connection. A client that ends a grab over another program's windows is not reported to us, so `released` also
// comes a moment after it was last asked for. Main thread; needs the xcb platform.
class XcbUngrabWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    XcbUngrabWatch();
    ~XcbUngrabWatch() override;

    // Emits `released` at the next report of a grab's end, or after `fallback`, whichever comes first.
    void expect(std::chrono::milliseconds fallback);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void released();

private:
    void release();

    class QTimer* m_fallback = nullptr;
    bool m_expecting = false;
};
