/*
 * Draws a window-sized slice of a tall image, starting at an offset that scrolling moves. The
 * wheel and direct calls share one scrolling step, which stops at the last full view. A timer
 * animates the live line, but both its ticks and its painting wait until the offset reaches that
 * end.
 */
#include "support/HandScrolledPage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

HandScrolledPage::HandScrolledPage(QImage page, int rowsPerWheelNotch)
    : m_page(std::move(page))
    , m_rowsPerWheelNotch(rowsPerWheelNotch)
{
    // The page image is painted over the background, so Qt need not erase it first; mouse tracking
    // delivers moves with no button held.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void HandScrolledPage::showLiveLineAtTheEnd(const QRect& rows, int intervalMs)
{
    m_liveLine = rows;
    m_liveTimer.setInterval(intervalMs);
    QObject::connect(&m_liveTimer, &QTimer::timeout, this, [this] {
        if (m_offset < m_page.height() - height())
            return;
        ++m_liveTicks;
        update(m_liveLine);
    });
    m_liveTimer.start();
}

void HandScrolledPage::scrollBy(int rows)
{
    m_offset = std::min(m_offset + rows, m_page.height() - height());
    update();
}

// The tolerance is 8 per channel, inclusive: 100 matches 108 but not 109. Alpha is not compared.
bool HandScrolledPage::sameRow(const QImage& image, int row, const QImage& page, int pageRow, int pageX)
{
    for (int x = 0; x < image.width(); ++x) {
        const QColor a = image.pixelColor(x, row);
        const QColor b = page.pixelColor(pageX + x, pageRow);
        if (std::abs(a.red() - b.red()) > 8 || std::abs(a.green() - b.green()) > 8 || std::abs(a.blue() - b.blue()) > 8)
            return false;
    }
    return true;
}

void HandScrolledPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_page, 0, m_offset, width(), height());
    if (m_liveLine.isEmpty() || m_offset < m_page.height() - height())
        return;
    painter.fillRect(m_liveLine, QColor(248, 248, 246));
    // The bar grows in tenths and starts over: at width 200, tick 3 fills 80, tick 9 all 200, and
    // tick 10 is back to 20.
    const int filled = m_liveLine.width() * (m_liveTicks % 10 + 1) / 10;
    painter.fillRect(QRect(m_liveLine.topLeft(), QSize(filled, m_liveLine.height())), QColor(40, 90, 160));
}

void HandScrolledPage::wheelEvent(QWheelEvent* event)
{
    if (m_rowsPerWheelNotch > 0 && event->angleDelta().y() < 0)
        scrollBy(m_rowsPerWheelNotch);
}

void HandScrolledPage::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
}
