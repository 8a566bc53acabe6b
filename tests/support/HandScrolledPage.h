#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

class QMouseEvent;
class QWheelEvent;

// A tall page shown in a window that a person scrolls by hand: `scrollBy` moves it on by some rows, and, when
// `rowsPerWheelNotch` is set, so does each notch of the wheel turned towards the person.
class HandScrolledPage : public QWidget
{
public:
    explicit HandScrolledPage(QImage page, int rowsPerWheelNotch = 0);

    int offset() const { return m_offset; }
    // Where the pointer was last seen over the window, in its own points.
    QPoint pointer() const { return m_pointer; }
    void scrollBy(int rows);
    // Once the page stands at its end, `rows` of the view (in its own points) show a progress bar that moves on
    // every `intervalMs`, as a command's last line does while the page stands still: a live line.
    void showLiveLineAtTheEnd(const QRect& rows, int intervalMs);
    // How often the live line has moved on.
    int liveLineTicks() const { return m_liveTicks; }

    // Whether row `row` of `image` is row `pageRow` of `page` from column `pageX` on, within a screen-sharing
    // stream's rounding of colours.
    static bool sameRow(const QImage& image, int row, const QImage& page, int pageRow, int pageX);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage m_page;
    int m_rowsPerWheelNotch;
    int m_offset = 0;
    QPoint m_pointer;
    QRect m_liveLine;
    QTimer m_liveTimer;
    int m_liveTicks = 0;
};
