#pragma once

#include <QImage>
#include <QWidget>

// A window that shows a tall page through its client area and scrolls it by a fixed number of rows per wheel
// click, as a simple document viewer does, with an optional `footer` below the page that never scrolls (a status
// bar, a horizontal scrollbar). Override-redirect, so it sits exactly where it is put, unless it is `managed`: then
// it is an ordinary application window in the window manager's frame, which activates it and gives it the focus.
class ScrollingPageWindow : public QWidget
{
public:
    ScrollingPageWindow(QImage page, int visibleHeight, int rowsPerClick, QImage footer = {}, bool managed = false);

    int offset() const { return m_offset; }
    int wheelClicks() const { return m_clicks; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QImage m_page;
    QImage m_footer;
    int m_visibleHeight;
    int m_rowsPerClick;
    int m_offset = 0;
    int m_clicks = 0;
};
