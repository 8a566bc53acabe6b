#pragma once

#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ScrollingCaptureControlPanelView;

// The floating window of the scrolling capture's control panel: frameless, above other windows, never takes the
// focus, so the scrolled application keeps it. Without a compositor a window cannot be translucent, so it is
// shaped to what it shows (the toolbar and, while there is a hint, the badge), and the captured region is cut
// out of that shape, so the panel never shows up in the captured frames. Only a region that leaves no room for
// the toolbar on its screen gets the panel over it, whole, and then in its frames.
class ScrollingCaptureControlPanel : public QWidget
{
    Q_OBJECT

public:
    // Where the panel is, in global points: its toolbar, the part of the screen to keep clear (the
    // region and its outline) and the visible frame the badge must stay in.
    struct Placement
    {
        QRectF barFrame;
        QRectF keepClear;
        QRectF visibleFrame;
    };
    // Turns a rectangle in global points into a window geometry.
    using ToRoot = std::function<QRect(const QRectF&)>;

    // The view's signals carry its buttons' presses.
    ScrollingCaptureControlPanel(bool autoScrollAvailable, ToRoot toRoot);

    ScrollingCaptureControlPanelView* panelView() const { return m_view; }

    // Puts the window around the toolbar's frame.
    void place(const Placement& placement);
    // Nothing hides the badge; an unchanged hint changes nothing. The badge goes above the toolbar, or where it
    // stays on the visible frame and off the region (ScrollingCaptureOverlayLayout::hintBadgeFrame).
    void setAutoScrollHint(const std::optional<QString>& hint);

    // The window's shape in its own coordinates.
    QRegion shape() const;
    // The window in global points: the toolbar and every place the badge may take.
    QRectF windowFrame() const { return m_windowFrame; }

    // Whether the pointer came over the panel and has not left it since, nor been forgotten.
    bool holdsPointer() const { return m_holdsPointer; }
    // Takes the pointer to be elsewhere until it comes over the panel again: where the desktop keeps the pointer to
    // itself, a window is not always told that the pointer left it (for the desktop's own dialog).
    void forgetPointer() { m_holdsPointer = false; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateShape();

    ScrollingCaptureControlPanelView* m_view = nullptr;
    ToRoot m_toRoot;
    Placement m_placement;
    QRectF m_windowFrame;
    QRect m_keepClearInWindow;
    bool m_holdsPointer = false;
};
