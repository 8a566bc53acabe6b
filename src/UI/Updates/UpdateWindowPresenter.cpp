/*
 * Keeps at most one update window: each outcome deletes the window before it and centres a new one
 * on the primary screen.
 */
#include "UI/Updates/UpdateWindowPresenter.h"

#include "UI/Updates/UpdateWindow.h"

#include <QGuiApplication>
#include <QScreen>

UpdateWindowPresenter::~UpdateWindowPresenter()
{
    delete m_window;
}

void UpdateWindowPresenter::show(const UpdateCheckOutcome& outcome)
{
    delete m_window;
    m_window = new UpdateWindow(outcome);
    // A closed window deletes itself and the QPointer turns null, so the deletes in show and the
    // destructor then do nothing.
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), m_window->size());
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
