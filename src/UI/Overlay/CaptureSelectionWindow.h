#pragma once

#include "Capture/FrozenScreens.h"
#include "Capture/Screen.h"
#include "UI/Overlay/CaptureSelectionView.h"
#include "UI/WindowPlacement.h"

#include <QPointer>
#include <QWidget>

#include <optional>

// One monitor's selection overlay: a full-screen, override-redirect window above everything (window managers
// never restack or decorate it) whose only content is the selection view over the monitor's frozen image. It
// can serve many showings (CaptureSelectionWindowPool keeps it hidden in between), each with a view of its own.
// Where the compositor manages it (Wayland), the person may close it from outside (Alt+F4, a tiling desktop's
// kill): the window stays and says so, and its owner ends the showing as a cancel.
class CaptureSelectionWindow : public QWidget
{
    Q_OBJECT

public:
    // A hidden window without content, for setContent(); `placement` puts it over its monitor.
    explicit CaptureSelectionWindow(WindowPlacement placement);
    // A hidden window with its content.
    CaptureSelectionWindow(WindowPlacement placement, const Screen& screen, const CaptureSelectionRequest& request,
                           const std::optional<FrozenScreenFrame>& backdrop, CaptureSelectionView::Options options);

    // Places the (hidden) window over `screen` with a new selection view, in place of an earlier one.
    void setContent(const Screen& screen, const CaptureSelectionRequest& request,
                    const std::optional<FrozenScreenFrame>& backdrop, CaptureSelectionView::Options options);
    // Lets go of the view and with it the frozen image; the view goes from the event loop, since this is usually
    // called from inside one of its handlers.
    void clearContent();
    // Places the (hidden) window over `screen` and makes its native window, without the buffer it paints into:
    // that is a monitor's worth of shared memory, made when the window first shows rather than held from the
    // start of an application that may sit in the tray all day.
    void prepareNativeWindow(const Screen& screen);

    const Screen& screen() const { return m_screen; }
    // Nothing between showings.
    CaptureSelectionView* selectionView() const { return m_view; }

signals:
    // The desktop asked to close the window (its close is refused: the owner hides it).
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WindowPlacement m_placement;
    Screen m_screen;
    QPointer<CaptureSelectionView> m_view;
};
