#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <memory>

class XcbConnection;

// A raw X window that shows a generated pattern through its background pixmap, so the server repaints it by
// itself. Override-redirect windows sit exactly where asked; managed ones are placed by the window manager.
class X11PatternWindow
{
public:
    struct Options {
        QRect geometry;
        bool overrideRedirect = false;
        QString instanceName = QStringLiteral("vx-pattern");
        QString className = QStringLiteral("VxPattern");
        QString title;
    };

    // `image` is what the window shows, at its size; a generated pattern when null.
    explicit X11PatternWindow(const Options& options, const QImage& image = {});
    ~X11PatternWindow();

    // The pattern the window shows, pixel for pixel.
    const QImage& pattern() const { return m_pattern; }
    xcb_window_t id() const { return m_window; }
    // Waits until the window manager lists the window (managed windows) and the server has drawn it.
    bool waitUntilShown();
    // The window's client area in root coordinates, as the server reports it now.
    QRect rootGeometry() const;

    static QImage makePattern(const QSize& size, int seed);

private:
    bool showsPattern() const;

    std::unique_ptr<XcbConnection> m_connection;
    Options m_options;
    QImage m_pattern;
    xcb_window_t m_window = 0;
    xcb_pixmap_t m_pixmap = 0;
};
