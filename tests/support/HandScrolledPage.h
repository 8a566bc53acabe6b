#pragma once

#include <QImage>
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
};
