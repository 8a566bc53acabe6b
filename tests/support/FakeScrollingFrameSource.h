#pragma once

#include "Capture/Scrolling/ScrollingFrameSourcing.h"

#include <functional>

// A frame source for scrolling-capture tests: shows a tall page through a window of `frameHeight` rows at an
// offset the test (or a fake wheel) moves; a new frame id only when the shown rows change.
class FakeScrollingFrameSource : public ScrollingFrameSourcing
{
public:
    FakeScrollingFrameSource(QImage page, int frameHeight);

    QCoro::Task<> start() override;
    QCoro::Task<> stop() override;
    std::optional<ScrollingFrame> latestFrame() const override;
    std::exception_ptr stopError() const override { return m_stopError; }
    ScrollingFrameArrivals* arrivals() override { return tellsArrivals; }

    // Moves the content; clamped to the page. Returns whether it moved.
    bool scrollTo(int offset);
    // A wheel that scrolls `rowsPerLine` rows per line: negative lines move towards the end of the page.
    void wheel(qint32 lines, int rowsPerLine);
    int offset() const { return m_offset; }
    // Fills `rect` of the view with `colour`, as a frame of its own, until the content next moves: a clock or a
    // cursor that changes in place while the view stands still.
    void changeInPlace(const QRect& rect, QRgb colour);
    // The program draws its content anew in other colours (a window that lost or took the focus): `page` from now
    // on, shown at once as a new frame.
    void redraw(QImage page);

    // A program that draws each move in pieces: the view first shows `tearSteps(before, after)` (made from the views
    // at the old and the new offset), and the finished view only once that frame has been looked at `tornLooks`
    // times. None: each move shows finished at once.
    std::function<QImage(const QImage& before, const QImage& after)> tearSteps;
    int tornLooks = 1;

    // Frames appear only after this many looks at latestFrame() (0: at once); -1 never.
    int framesAfterLooks = 0;
    // Where the test tells of frames; none: the source is looked at by pace.
    ScrollingFrameArrivals* tellsArrivals = nullptr;
    std::exception_ptr startError;
    int stopCalls = 0;
    void failWith(std::exception_ptr error) { m_stopError = std::move(error); }

private:
    QImage m_page;
    int m_frameHeight;
    int m_offset = 0;
    bool m_started = false;
    bool m_stopped = false;
    mutable quint64 m_frameID = 0;
    mutable QImage m_frame;
    mutable int m_looks = 0;
    // The finished view a torn frame stands for, and how many looks it still stands.
    mutable QImage m_finished;
    mutable int m_tornLooksLeft = 0;
    std::exception_ptr m_stopError;
};
