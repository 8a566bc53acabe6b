#pragma once

#include <QAbstractNativeEventFilter>
#include <QSize>

#include <functional>
#include <optional>

#include <xcb/xcb.h>

// What Qt hears while a window manager takes a window on can lag behind the frame the manager moves into place: a
// notice of the window's geometry that Qt handles while the window sits in a frame not yet in place gives the
// frame's interim corner, and nothing later corrects it. Under load that is one map in a few; this makes it every
// map of the windows it is asked about: their move into a frame reaches Qt as a notice that they are at (0,0).
// Installed on this process's application for its lifetime.
class InterimCornerNotices : public QAbstractNativeEventFilter
{
public:
    // `sizeOf` gives the size of a window it concerns, nothing for any other.
    explicit InterimCornerNotices(std::function<std::optional<QSize>(xcb_window_t)> sizeOf);
    ~InterimCornerNotices() override;

    int sent() const { return m_sent; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

private:
    std::function<std::optional<QSize>(xcb_window_t)> m_sizeOf;
    xcb_window_t m_root;
    int m_sent = 0;
};
