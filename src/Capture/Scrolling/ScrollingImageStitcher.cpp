/*
 * Turns a series of captured frames into one tall image by appending the rows each accepted frame
 * adds at the bottom. A frame enters through offer or, already judged, through take; a move down
 * goes on to commitAppend, while an unmoved view only redraws rows already held. From top to
 * bottom the image is m_slices, then m_newestRows, then m_trailingBand, and m_totalHeight counts
 * all three. The judge must be told of every join, because it measures the next frame against the
 * last joined one. Rendering reads the same three parts in that order and leaves them unchanged,
 * except for renderCompacted, which ends the capture.
 */
#include "Capture/Scrolling/ScrollingImageStitcher.h"

#include "Capture/Scrolling/ScrollingCaptureFailure.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// The minimum is raised to at least 8 rows, so 3 becomes 8, before the judge receives it; this
// relies on m_minimumAppendedRows being declared ahead of m_judge. The first frame goes in whole,
// as the only slice, since nothing can be known about a trailing band until a second frame is
// joined.
ScrollingImageStitcher::ScrollingImageStitcher(const ScrollingFrameRaster& firstRaster,
                                                   qint64 minimumAppendedRows)
    : m_minimumAppendedRows(std::max(minimumAppendedRows, smallestMinimumAppendedRows))
    , m_width(firstRaster.width())
    , m_judge(firstRaster, m_minimumAppendedRows)
{
    m_slices.push_back(firstRaster.makeImage(0));
    m_totalHeight = firstRaster.height();
}

qint64 ScrollingImageStitcher::offer(const ScrollingFrameRaster& current, qint64 minimumAcceptedRows)
{
    return take(m_judge.judgeMotion(current, minimumAcceptedRows), current);
}

qint64 ScrollingImageStitcher::take(const ScrollingMotionJudge::Judgement& judgement, const ScrollingFrameRaster& current)
{
    using Kind = ScrollingMotionVerdict::Kind;
    using Reason = ScrollingMotionVerdict::Reason;
    const ScrollingMotionVerdict& verdict = judgement.verdict;
    // A full image also ignores unmoved views, so its last rows are no longer redrawn. The limit
    // is tested before an append, not within it: at 59990 rows a frame adding 100 is still taken
    // whole, giving 60090.
    if (verdict.kind() == Kind::still || verdict.reason() == Reason::otherWidth || isFull())
        return 0;
    switch (verdict.kind()) {
    case Kind::still:
    case Kind::movedBack:
        return 0;
    case Kind::movedBy:
        commitAppend(verdict, current, judgement.bandRows);
        return verdict.newRows();
    case Kind::unmoved: {
        // The view the image ends with, drawn since: its view of the newest rows replaces the one they were taken
        // from.
        const qint64 analysed = m_judge.joinedFrame().height() - judgement.bandRows;
        // Both the end row and the shown height are the frame without its band: with 800 rows and
        // a band of 40, rows up to 759 may replace the newest ones. Before the first join there
        // are no newest rows and the call does nothing.
        redrawNewestRows(current, analysed, analysed);
        // So does its view of the rows that stay in place below them (a prompt now saying "(END)", a row drawn
        // since the step was joined).
        if (!m_trailingBand.isNull() && m_trailingBand.height() == judgement.bandRows) {
            QImage band = current.makeImage(analysed);
            if (band.isNull())
                ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::extractSlice));
            m_trailingBand = std::move(band);
        }
        // The judge keeps this view beside the joined frame, so that a later frame whose bottom
        // rows merely repeat it can be recognised as not yet redrawn.
        m_judge.seenAgain(current);
        return 0;
    }
    case Kind::cannotTell:
        switch (verdict.reason()) {
        // A frame caught while redrawing is no failed alignment, so it is not noted as refused;
        // the refusals below are, and the failure count decides whether the next search may be
        // exhaustive.
        case Reason::redrawing:
        case Reason::otherWidth:
        case Reason::none:
            return 0;
        case Reason::repeats:
        case Reason::unverified:
        case Reason::tooShort:
        case Reason::noOverlap:
            m_judge.noteRefused();
            return 0;
        }
    }
    return 0;
}

bool ScrollingImageStitcher::settleOnFinalFrame(const ScrollingFrameRaster& current)
{
    if (current.width() != m_judge.joinedFrame().width() || current.height() != m_judge.joinedFrame().height())
        return false;
    // The last scroll at the end of the content may be shorter than appends usually are.
    const ScrollingMotionJudge::Judgement judgement
        = m_judge.judgeMotion(current, 1, ScrollingMotionJudge::Frame::last);
    switch (judgement.verdict.kind()) {
    case ScrollingMotionVerdict::Kind::unmoved:
        // The same view: the image ends with what it shows now, drawn to the end.
        take(judgement, current);
        return true;
    case ScrollingMotionVerdict::Kind::movedBy:
        return !isFull() && take(judgement, current) > 0;
    default:
        return false;
    }
}

// Worked example for a first join: frames of 800 rows, band 40, overlap 660, no inset. The first
// frame gives 760 newest rows, of which the lower 660 are redrawn. The upper 736 settle into a
// slice and 24 stay open. Rows 660 to 799 of the new frame split into 100 new rows and the band,
// so the parts hold 736 + 124 + 40 = 900 rows, which is 800 plus the 100 new ones.
void ScrollingImageStitcher::commitAppend(const ScrollingMotionVerdict& verdict, const ScrollingFrameRaster& current,
                                            qint64 bandRows)
{
    const ScrollingCaptureAlignment& alignment = verdict.alignment();
    const qint64 newRows = verdict.newRows();
    const qint64 firstNewRow = alignment.leadingInset + alignment.overlap;
    if (!m_judge.bandRows()) {
        // The first join: the first frame's rows are redrawn from the new view of them, as the rows of every later
        // append are. Its bottom rows may show what does not move with the lines: a pager's prompt caught
        // undrawn in the new frame, an editor's ruler. Its band, if the new frame shows one, moves to the end.
        QImage first = std::move(m_slices.front());
        m_slices.clear();
        if (bandRows > 0)
            first = first.copy(0, 0, int(m_width), first.height() - int(bandRows));
        m_newestRows = std::move(first);
    }
    // This must come before the split below, so that the rows about to settle carry the latest
    // view of them; settled rows are not redrawn again.
    redrawNewestRows(current, firstNewRow, alignment.overlap);
    QImage stillOpen;
    if (!m_newestRows.isNull()) {
        // With 24 newest rows or fewer, all stay open and no slice is added by this append.
        const qint64 open = std::min<qint64>(m_newestRows.height(), openRowsAboveNewOnes);
        const qint64 settled = m_newestRows.height() - open;
        stillOpen = m_newestRows.copy(0, int(settled), int(m_width), int(open));
        if (settled > 0)
            m_slices.push_back(m_newestRows.copy(0, 0, int(m_width), int(settled)));
        if (stillOpen.isNull() || (settled > 0 && m_slices.back().isNull()))
            ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::extractSlice));
        m_newestRows = QImage();
    }
    QImage slice = current.makeImage(firstNewRow);
    QImage band;
    if (bandRows > 0) {
        band = slice.copy(0, int(newRows), slice.width(), int(bandRows));
        slice = slice.copy(0, 0, slice.width(), int(newRows));
        if (slice.isNull() || band.isNull())
            ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::extractSlice));
    }
    if (!stillOpen.isNull())
        slice = mergedSlice({stillOpen, slice}, stillOpen.height() + slice.height());
    m_newestRows = std::move(slice);
    m_trailingBand = std::move(band);
    m_totalHeight += newRows;
    // Told last, once the image really ends with this frame; the judge then drops its earlier view
    // and measures from this one.
    m_judge.joined(current, alignment, bandRows);
    // The first m_segmentCount entries are merged segments and the rest are pending, so the
    // difference is the number of slices waiting to be folded.
    if (qint64(m_slices.size()) - m_segmentCount >= foldThreshold)
        foldAppendedSlices();
}

void ScrollingImageStitcher::redrawNewestRows(const ScrollingFrameRaster& current, qint64 endRow, qint64 shownRows)
{
    if (m_newestRows.isNull())
        return;
    const qint64 newest = m_newestRows.height();
    // Limited by what is held, what the frame shows and what lies above endRow. With 124 newest
    // rows and 100 shown, the frame's rows land on rows 24 to 123 and the top 24 keep their old
    // view.
    const qint64 redrawn = std::min({newest, shownRows, endRow});
    if (redrawn <= 0)
        return;
    const QImage rows = current.makeImage(endRow - redrawn).copy(0, 0, int(m_width), int(redrawn));
    if (rows.isNull())
        ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::extractSlice));
    if (redrawn == newest) {
        m_newestRows = rows;
        return;
    }
    // Only the lower part is in view now: the upper keeps the view it had.
    QImage merged = m_newestRows.copy();
    for (qint64 y = 0; y < redrawn; ++y)
        std::memcpy(merged.scanLine(int(newest - redrawn + y)), rows.constScanLine(int(y)), std::size_t(bytesPerRow()));
    m_newestRows = std::move(merged);
}

// The copies share pixel data with the members, so gathering them is cheap; the order is the
// image's order from top to bottom.
std::vector<QImage> ScrollingImageStitcher::slicesWithBand() const
{
    std::vector<QImage> slices = m_slices;
    if (!m_newestRows.isNull())
        slices.push_back(m_newestRows);
    if (!m_trailingBand.isNull())
        slices.push_back(m_trailingBand);
    return slices;
}

void ScrollingImageStitcher::foldAppendedSlices()
{
    const std::vector<QImage> pending(m_slices.begin() + m_segmentCount, m_slices.end());
    if (pending.size() < 2)
        return;
    qint64 height = 0;
    for (const QImage& slice : pending)
        height += slice.height();
    // Merged before anything is erased: if this raises, the pending slices are still in place.
    QImage segment = mergedSlice(pending, height);
    m_slices.erase(m_slices.begin() + m_segmentCount, m_slices.end());
    m_slices.push_back(std::move(segment));
    ++m_segmentCount;
    if (m_segmentCount >= compactThreshold)
        compactSlices();
}

void ScrollingImageStitcher::compactSlices()
{
    if (m_slices.size() < 2)
        return;
    // Everything that can fail happens before the first slice is released.
    const qint64 contentHeight = m_totalHeight - trailingBandHeight() - (m_newestRows.isNull() ? 0 : m_newestRows.height());
    QImage whole = allocatedRows(contentHeight);
    const qint64 rowBytes = bytesPerRow();
    qint64 offset = 0;
    for (const QImage& slice : m_slices) {
        if (slice.isNull() || slice.width() != m_width || slice.bytesPerLine() != rowBytes
            || offset + slice.height() > contentHeight)
            ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::readSlice));
        offset += slice.height();
    }
    std::uint8_t* out = whole.bits();
    // The offset counted rows in the check above; from here it counts bytes.
    offset = 0;
    for (QImage& slice : m_slices) {
        const qint64 bytes = qint64(slice.height()) * rowBytes;
        std::memcpy(out + offset, slice.constBits(), std::size_t(bytes));
        offset += bytes;
        // Dropping the slice right after its copy keeps peak memory down, though pixels shared
        // with a preview source live on until that goes too.
        slice = QImage();
    }
    m_slices.clear();
    m_slices.push_back(std::move(whole));
    m_segmentCount = 1;
}

QImage ScrollingImageStitcher::renderCompacted()
{
    // The capture is over: the newest rows stay as they are.
    if (!m_newestRows.isNull()) {
        m_slices.push_back(std::move(m_newestRows));
        m_newestRows = QImage();
    }
    compactSlices();
    return render(1.0);
}


QImage ScrollingImageStitcher::allocatedRows(qint64 height) const
{
    const qint64 rows = std::max<qint64>(height, 1);
    if (rows > std::numeric_limits<int>::max())
        ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::render));
    QImage image(int(m_width), int(rows), ScrollingFrameRaster::imageFormat);
    // Callers copy whole slices with a single memcpy, which is only right when lines carry no
    // padding beyond width times 4.
    if (image.isNull() || image.bytesPerLine() != bytesPerRow())
        ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::render));
    return image;
}

QImage ScrollingImageStitcher::mergedSlice(const std::vector<QImage>& slices, qint64 height) const
{
    const qint64 rows = std::max<qint64>(height, 1);
    const qint64 rowBytes = bytesPerRow();
    QImage merged = allocatedRows(rows);
    std::uint8_t* out = merged.bits();
    qint64 offset = 0;
    for (const QImage& slice : slices) {
        const qint64 bytes = qint64(slice.height()) * rowBytes;
        if (slice.isNull() || slice.width() != m_width || slice.bytesPerLine() != rowBytes
            || offset + bytes > rows * rowBytes)
            ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::readSlice));
        std::memcpy(out + offset, slice.constBits(), std::size_t(bytes));
        offset += bytes;
    }
    // A new QImage starts with undefined pixels, so rows that no slice fills are cleared to zero.
    if (offset < rows * rowBytes)
        std::memset(out + offset, 0, std::size_t(rows * rowBytes - offset));
    return merged;
}

QImage ScrollingImageStitcher::render(double scale) const
{
    // The floor keeps a zero or negative scale from reaching the preview source.
    scale = std::max(scale, 0.01);
    if (scale >= 1.0) {
        // Slices never change once made, so the single image can be handed out shared instead of copied.
        if (m_slices.size() == 1 && m_trailingBand.isNull() && m_newestRows.isNull())
            return m_slices.front();
        return mergedSlice(slicesWithBand(), m_totalHeight);
    }
    return previewSource().render(scale);
}

QImage ScrollingImageStitcher::renderPreview(qint64 maxWidth, qint64 maxHeight) const
{
    const double boxWidth = double(maxWidth < 2 ? 1 : maxWidth);
    const double boxHeight = double(maxHeight < 2 ? 1 : maxHeight);
    // The tighter side decides and nothing is enlarged: 800 by 4000 rows in a 400 by 400 box gives
    // min(0.5, 0.1, 1.0) = 0.1. An image that already fits gets 1.0, the exact copy.
    const double scale = std::min({boxWidth / double(std::max<qint64>(m_width, 1)),
                                   boxHeight / double(std::max<qint64>(m_totalHeight, 1)), 1.0});
    return render(scale);
}

ScrollingCapturePreviewSource ScrollingImageStitcher::previewSource() const
{
    return ScrollingCapturePreviewSource(slicesWithBand(), m_width, m_totalHeight);
}
