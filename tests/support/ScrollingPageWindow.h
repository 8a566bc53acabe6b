#pragma once

#include <QImage>
#include <QWidget>

// A window that shows a tall page through its client area and scrolls it by a fixed number of rows per wheel
// click, as a simple document viewer does. Override-redirect, so it sits exactly where it is put.
class ScrollingPageWindow : public QWidget
{
public:
    ScrollingPageWindow(QImage page, int visibleHeight, int rowsPerClick);

    int offset() const { return m_offset; }
    int wheelClicks() const { return m_clicks; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QImage m_page;
    int m_rowsPerClick;
    int m_offset = 0;
    int m_clicks = 0;
};
