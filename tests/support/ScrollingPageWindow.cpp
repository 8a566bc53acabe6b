#include "support/ScrollingPageWindow.h"

#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

ScrollingPageWindow::ScrollingPageWindow(QImage page, int visibleHeight, int rowsPerClick)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint)
    , m_page(std::move(page))
    , m_rowsPerClick(rowsPerClick)
{
    setFixedSize(m_page.width(), visibleHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScrollingPageWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_page, QRect(0, m_offset, width(), height()));
}

void ScrollingPageWindow::wheelEvent(QWheelEvent* event)
{
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0)
        return;
    ++m_clicks;
    m_offset = std::clamp(m_offset - notches * m_rowsPerClick, 0, m_page.height() - height());
    repaint();
    event->accept();
}
