/*
 * Shows a movable window onto a tall page as a stream of numbered frames. start() cuts the first
 * frame; scrolling, redrawing and in-place changes then replace it and raise the id, while before
 * start() or after stop() they produce no frame. With `tearSteps` set, a move first puts up a
 * half-drawn view, and latestFrame() itself swaps in the finished one, so how often it is called
 * matters.
 */
#include "support/FakeScrollingFrameSource.h"

#include "support/ScrollingPageFixtures.h"

#include <algorithm>
#include <utility>

FakeScrollingFrameSource::FakeScrollingFrameSource(QImage page, int frameHeight)
    : m_page(std::move(page))
    , m_frameHeight(frameHeight)
{
}

QCoro::Task<> FakeScrollingFrameSource::start()
{
    if (startError)
        std::rethrow_exception(startError);
    m_started = true;
    m_frameID = 1;
    m_frame = ScrollingPageFixtures::frameAt(m_page, m_offset, m_frameHeight);
    co_return;
}

QCoro::Task<> FakeScrollingFrameSource::stop()
{
    ++stopCalls;
    m_stopped = true;
    m_frame = QImage();
    co_return;
}

std::optional<ScrollingFrame> FakeScrollingFrameSource::latestFrame() const
{
    // Looks are counted only while running. With `framesAfterLooks` 2, the first two looks return
    // nothing and the third returns the frame.
    if (!m_started || m_stopped || framesAfterLooks < 0 || m_looks++ < framesAfterLooks)
        return std::nullopt;
    // With `tornLooks` 1, the first look still gets the torn frame and the second gets the
    // finished one under a new id.
    if (!m_finished.isNull() && m_tornLooksLeft-- <= 0) {
        m_frame = std::exchange(m_finished, QImage());
        ++m_frameID;
    }
    return ScrollingFrame{m_frame, m_frameID};
}

bool FakeScrollingFrameSource::scrollTo(int offset)
{
    // A page of 1000 rows seen through 300 allows offsets 0 to 700; the page must not be shorter
    // than the view.
    offset = std::clamp(offset, 0, m_page.height() - m_frameHeight);
    if (offset == m_offset)
        return false;
    const int before = m_offset;
    m_offset = offset;
    if (m_started && !m_stopped) {
        m_frame = ScrollingPageFixtures::frameAt(m_page, m_offset, m_frameHeight);
        m_finished = QImage();
        if (tearSteps) {
            m_finished = m_frame;
            // `before` is cut afresh from the page, so a move made during a torn one starts from a
            // whole view and drops the earlier unfinished frame.
            m_frame = tearSteps(ScrollingPageFixtures::frameAt(m_page, before, m_frameHeight), m_finished);
            m_tornLooksLeft = tornLooks;
        }
        ++m_frameID;
    }
    return true;
}

void FakeScrollingFrameSource::changeInPlace(const QRect& rect, QRgb colour)
{
    if (!m_started || m_stopped)
        return;
    m_frame = ScrollingPageFixtures::frameAt(m_page, m_offset, m_frameHeight);
    m_finished = QImage();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_frame.scanLine(y));
        // `rect` must lie inside the view, as nothing clips it. QRect's right() is inclusive,
        // hence the + 1; the top byte is cleared, so 0xff102030 is written as 0x00102030.
        std::fill(row + rect.left(), row + rect.right() + 1, colour & 0x00ffffffu);
    }
    ++m_frameID;
}

void FakeScrollingFrameSource::redraw(QImage page)
{
    // The offset is kept as it is, so the new page should still reach the rows now in view.
    m_page = std::move(page);
    if (!m_started || m_stopped)
        return;
    m_frame = ScrollingPageFixtures::frameAt(m_page, m_offset, m_frameHeight);
    m_finished = QImage();
    ++m_frameID;
}

void FakeScrollingFrameSource::wheel(qint32 lines, int rowsPerLine)
{
    // At offset 100, wheel(-2, 30) moves to 160.
    scrollTo(m_offset - lines * rowsPerLine);
}
