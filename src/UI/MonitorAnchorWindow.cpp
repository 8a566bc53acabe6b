/*
 * Sets up a frameless, translucent window that takes no focus, and uses its own paint signal to
 * tell a caller when the first frame is out.
 */
#include "UI/MonitorAnchorWindow.h"

#include <QRegion>

#include <memory>

MonitorAnchorWindow::MonitorAnchorWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                           | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("monitorAnchorWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
}

void MonitorAnchorWindow::takeInputOnlyAt(QPoint point)
{
    setMask(QRegion(QRect(point, QSize(1, 1))));
}

void MonitorAnchorWindow::paintEvent(QPaintEvent*)
{
    // Nothing to draw: the window's buffer starts clear.
    emit painted();
}

// The connection handle lives in shared storage because the lambda that needs it is created before
// connect() returns it.
void MonitorAnchorWindow::afterFirstFrame(std::function<void()> then)
{
    // Queued, the call comes after the painted frame was sent.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &MonitorAnchorWindow::painted, this, [connection, then = std::move(then)] {
        // Later paints emit the signal again, so the connection is cut before the callback runs.
        QObject::disconnect(*connection);
        then();
    }, Qt::QueuedConnection);
}
