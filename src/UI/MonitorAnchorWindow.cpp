#include "UI/MonitorAnchorWindow.h"

#include <QRegion>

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
