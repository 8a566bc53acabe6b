#pragma once

#include <QObject>

class QWidget;
class QWindow;

// Our pins and Quick Access thumbnails stay above other windows, and a pin opens in the middle of the screen,
// just where an alert or a result window opens too. A window of ours that must be reached (an alert, a save panel,
// the recognised text, an editor) therefore joins them above other windows and comes to the front each time it
// shows. While it is modal, a click on a pin (which the window manager answers by raising the pin) brings it back
// to the front: otherwise the application would wait for an answer that no one can see. A window that does not
// wait for an answer steps back among ordinary windows once the person turns to another window (another program's
// or one of ours that is not itself above others), so that window can come in front of it; it rejoins the
// overlays when it takes the focus again. Owned by the window it watches.
class FrontOfOverlays : public QObject
{
    Q_OBJECT

public:
    // Call before the window is first shown.
    static void keep(QWidget* window);
    // Shows `window` again where it stood after it was hidden for a moment (our windows leave the screen while a
    // screenshot is taken): a window kept here does not come to the front nor take the focus for it.
    static void showAgain(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FrontOfOverlays(QWidget* window);
    void bringToFront();
    void focusMoved(QWindow* focused);
    bool blocksTheApplication() const;
    void setAboveOthers(bool above);

    QWidget* m_window;
    bool m_showingAgain = false;
};
