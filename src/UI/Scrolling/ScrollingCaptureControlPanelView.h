#pragma once

#include "Capture/Scrolling/ScrollingCaptureOverlayLayout.h"
#include "UI/Overlay/OverlayToolbarLayout.h"

#include <QString>
#include <QWidget>

#include <optional>

class OverlayGlassPanel;
class OverlayHintBadge;
class OverlayToolbarButton;
class OverlayToolbarDivider;

// The content of the scrolling capture's control panel: one toolbar group with Auto Scroll (when offered), a
// divider, Cancel and Done, and a compact hint badge. The view is a strip with the toolbar centred in its
// middle and room for the badge above it, below it and beside it, so the badge can stay off the captured region.
// It reports presses through its signals and holds no capture state.
class ScrollingCaptureControlPanelView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double toolbarCornerRadius = 16;

    // The room above and below the toolbar: the badge, 32 high, and the gap to the toolbar.
    static constexpr int badgeSlotHeight = 42;
    // The hint badge may be as wide as the panel's strip: a hint is a sentence, and cut short it says nothing.
    static constexpr double badgeMaxWidth = 2 * ScrollingCaptureOverlayLayout::panelWidth;
    static constexpr int actionWidth = 64;
    // Wide enough for "Auto Scroll" and "Pause" alike, so the bar keeps its size as the caption changes.
    static constexpr int autoScrollWidth = 80;
    static constexpr int dividerWidth = 8;

    explicit ScrollingCaptureControlPanelView(bool autoScrollAvailable, QWidget* parent = nullptr);

    bool autoScrollAvailable() const { return m_autoScrollAvailable; }
    // Nothing when auto-scroll is not offered.
    OverlayToolbarButton* autoScrollButton() const { return m_autoScrollButton; }
    OverlayToolbarButton* cancelButton() const { return m_cancelButton; }
    OverlayToolbarButton* doneButton() const { return m_doneButton; }
    OverlayToolbarDivider* divider() const { return m_divider; }
    OverlayHintBadge* hintBadge() const { return m_hintBadge; }

    bool isAutoScrollActive() const { return m_isAutoScrollActive; }
    // Shows "Pause" while active, "Auto Scroll" otherwise.
    void setAutoScrollActive(bool active);

    std::optional<QString> hintText() const { return m_hintText; }
    // Nothing hides the badge; an unchanged text changes nothing.
    void setHintText(const std::optional<QString>& text);
    // Where the badge's top-left corner is in the view (nothing: centred above the toolbar).
    void setBadgePosition(std::optional<QPoint> topLeft);

    OverlayToolbarLayout::Groups toolbarItems() const;
    // The size of the toolbar, with or without its Auto Scroll button, before any panel is made.
    static QSize barSizeFor(bool autoScrollAvailable);
    // The toolbar and the badge (null while hidden) in the view's coordinates.
    QRect barFrame() const;
    QRect badgeFrame() const;
    // The view's size for a toolbar of this many items.
    static QSize stripSize(QSize barSize, int panelWidth);

signals:
    void doneRequested();
    void cancelRequested();
    void autoScrollToggleRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyAutoScrollButtonState();
    void layoutContents();

    bool m_autoScrollAvailable;
    OverlayGlassPanel* m_toolbarGroup = nullptr;
    OverlayToolbarButton* m_autoScrollButton = nullptr;
    OverlayToolbarDivider* m_divider = nullptr;
    OverlayToolbarButton* m_cancelButton = nullptr;
    OverlayToolbarButton* m_doneButton = nullptr;
    OverlayHintBadge* m_hintBadge = nullptr;
    bool m_isAutoScrollActive = false;
    std::optional<QString> m_hintText;
    std::optional<QPoint> m_badgePosition;
};
