#pragma once

#include <QObject>

// Tells a window's close from the application's quit. Qt closes every top-level window when the application
// quits (tray Quit, the bus's quit action, SIGTERM, a newer instance taking over); windows whose close means
// "the person is done with this" (pins) ask this first. The quit's Quit event is seen before any window closes;
// a quit that a window refused is over by the next turn of the event loop.
class QuitInProgress : public QObject
{
    Q_OBJECT

public:
    // Watches the running QCoreApplication.
    explicit QuitInProgress(QObject* parent = nullptr);

    bool underway() const { return m_underway; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_underway = false;
};
