#pragma once

#include <QColor>
#include <QWidget>

// The one-pixel outline of a borderless floating window (a pin, a thumbnail), for a desktop where no compositor
// draws a shadow under it: without either, a screenshot of the desktop shown over the desktop has no edge at all.
// A child that covers its window above every other child, follows the window's shape mask and lets every click
// and hover through. Shown until told that a compositor runs (FloatingOverlayMarker asks each time the window
// shows).
class FloatingWindowOutline : public QWidget
{
    Q_OBJECT

public:
    explicit FloatingWindowOutline(QWidget* window);

    // A grey that stands apart from both light and dark desktops.
    static QColor color() { return QColor(128, 128, 128); }
    // The window's outline, if it has one.
    static FloatingWindowOutline* of(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
