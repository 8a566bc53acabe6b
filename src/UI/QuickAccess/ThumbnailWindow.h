#pragma once

#include "App/QuickAccessPosition.h"
#include "Capture/Screen.h"

#include <QCoroTask>
#include <QRectF>
#include <QWidget>

#include <optional>

class Screens;

// The small floating panel of one thumbnail: 220 x 165 points, rounded, kept above other windows on every
// desktop, off the taskbar and pager, never taking the keyboard focus, so a click acts at once without
// activating this application. It is placed in a slot of the stack in a bottom corner of a screen.
//
// The rounded corners come from a shape mask; a one-pixel outline (FloatingWindowOutline) marks the edge while no
// compositor draws a shadow.
class ThumbnailWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 220;
    static constexpr int height = 165;
    static constexpr int inset = 16;
    static constexpr int slotHeight = 181;
    static constexpr int cornerRadius = 16;

    // Placed in `stackIndex` on the screen under the pointer; not shown yet. `screens` must outlive the window.
    ThumbnailWindow(const Screens& screens, int stackIndex, QuickAccessPosition position, bool movableByBackground = false);

    // The panel's frame in global points for a slot in the visible frame V (no screen: a frame of the panel's
    // own size at the origin stands in for V), with `slotsInUse` slots stacked there: slots that would not all fit
    // at their usual distance come closer together, so each stays in view and none covers another while they fit.
    static QRectF slotFrame(const std::optional<QRectF>& visibleFrame, QuickAccessPosition position, int stackIndex,
                            int slotsInUse = 1);

    // Installs the content, filling the panel.
    void setContentView(QWidget* content);
    QWidget* contentView() const { return m_content; }
    // Moves the panel to a slot on `screen` (its current place when there is none), without animation.
    void placeInSlot(int stackIndex, int slotsInUse, QuickAccessPosition position, const std::optional<Screen>& screen);
    // Shows the panel above others without activating it. Where the compositor focuses and places new windows as it
    // likes but takes rules from its clients (sway), the panel is shown once it has been told to leave the focus
    // where it is and to put the panel in its slot (UnfocusedWindowRules); the title, one per slot, tells the rule
    // which window it is for.
    void orderFront();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applyChrome();
    QCoro::Task<> showWithoutFocus();

    QWidget* m_content = nullptr;
    bool m_movableByBackground = false;
};
