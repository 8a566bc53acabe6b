#pragma once

#include <QMargins>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;
class QWindow;

// Keeps a top-level window, the window manager's frame included, inside its screen's work area (what the desktop's
// panels leave free). The frame is known only once the window manager has taken the window on, and a panel may
// reserve its strip after the window opened (one started with the session after this program), so the window is
// fitted again when it comes on screen and whenever the work area changes while it shows. A window manager busy
// taking the window on may answer a fit with a place of its own, so the next few moves and resizes after a fit are
// checked again. Owned by the window.
class WorkAreaKeeper : public QObject
{
    Q_OBJECT

public:
    explicit WorkAreaKeeper(QWidget* window);

    // Gives the window `contentSize` and `minimumSize` as far as the work area holds them, centred in it.
    void place(const QSize& contentSize, const QSize& minimumSize);
    // `frame` moved, and shrunk where it is larger, into `available`; unchanged when it is inside already.
    static QRect keptInside(const QRect& frame, const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The frame the window manager gave the window; before it has, a title bar's worth.
    QMargins frameMargins() const;
    void keepInside();
    void watchScreen(QScreen* screen);

    QWidget* m_window;
    QSize m_minimumSize;
    QPointer<QWindow> m_handle;
    QMetaObject::Connection m_workAreaChanges;
    bool m_shownSinceFit = false;
    int m_checksAfterFit = 0;  // moves and resizes still to check since the last fit changed the window
    int m_fitsLeft = 0;        // changes still to make since the show or the work area's change (a window manager
                               // that keeps putting the window back is not fought for ever)
};
