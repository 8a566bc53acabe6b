/*
 * Keeps a row offset into the page that wheel events move and painting reads. The footer is drawn
 * below the visible rows and takes no part in the offset.
 */
#include "support/ScrollingPageWindow.h"

#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

ScrollingPageWindow::ScrollingPageWindow(QImage page, int visibleHeight, int rowsPerClick, QImage footer, bool managed)
    : QWidget(nullptr, managed ? Qt::Window : Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint)
    , m_page(std::move(page))
    , m_footer(std::move(footer))
    , m_visibleHeight(visibleHeight)
    , m_rowsPerClick(rowsPerClick)
{
    setFixedSize(m_page.width(), visibleHeight + m_footer.height());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScrollingPageWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_page, QRect(0, m_offset, width(), m_visibleHeight));
    if (!m_footer.isNull())
        painter.drawImage(QPoint(0, m_visibleHeight), m_footer);
}

void ScrollingPageWindow::wheelEvent(QWheelEvent* event)
{
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0)
        return;
    ++m_clicks;
    // A wheel turn down has a negative delta, so -240 moves the page forward by two clicks' rows.
    // The clamp needs a page at least as tall as the visible part. An event at either end still
    // counts as a click.
    m_offset = std::clamp(m_offset - notches * m_rowsPerClick, 0, m_page.height() - m_visibleHeight);
    repaint();
    event->accept();
}
