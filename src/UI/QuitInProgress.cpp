#include "UI/QuitInProgress.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

QuitInProgress::QuitInProgress(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

bool QuitInProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        m_underway = true;
        // When the quit goes ahead the loop ends before this runs; when a window refused it, the windows that
        // closed meanwhile are gone and later closes are a person's again.
        QTimer::singleShot(0, this, [this] { m_underway = false; });
    }
    return false;
}
