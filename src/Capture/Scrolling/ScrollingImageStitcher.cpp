#include "Capture/Scrolling/ScrollingImageStitcher.h"

#include "Capture/Scrolling/ScrollingAlignmentSearch.h"
#include "Capture/Scrolling/ScrollingAlignmentVerifier.h"
#include "Capture/Scrolling/ScrollingViewMotion.h"
#include "Capture/Scrolling/ScrollingCaptureFailure.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

ScrollingImageStitcher::ScrollingImageStitcher(const ScrollingFrameRaster& firstRaster,
                                                   qint64 minimumAppendedRows)
    : m_minimumAppendedRows(std::max(minimumAppendedRows, smallestMinimumAppendedRows))
    , m_width(firstRaster.width())
    , m_previousFrame(firstRaster.withoutSourceBuffer())
    , m_previousAnalysed(m_previousFrame)
{
    m_slices.push_back(firstRaster.makeImage(0));
    m_previousFrameRowHashIndex = m_previousAnalysed.makeRowHashIndex();
    m_previousPixelRows = firstRaster.pixelRowHashes();
    m_totalHeight = firstRaster.height();
}

bool ScrollingImageStitcher::allowsExhaustiveSearch(qint64 failures)
{
    return failures < 3 || failures % 4 == 0;
}

qint64 ScrollingImageStitcher::fixedTrailingRows(const ScrollingFrameRaster& previous,
                                                  const ScrollingFrameRaster& current,
                                                  std::span<const quint64> previousPixelRows)
{
    qint64 rows = previous.identicalTrailingRows(current);
    // A line that looks alike on the sampled columns (a numbered line above a pager's prompt) is not fixed.
    if (current.hasPixels() && qint64(previousPixelRows.size()) == previous.height()) {
        qint64 whole = 0;
        while (whole < rows
               && current.pixelRowHash(current.height() - 1 - whole)
                   == previousPixelRows[std::size_t(previous.height() - 1 - whole)])
            ++whole;
        rows = whole;
    }
    return rows > 0 && previous.height() - rows >= smallestAnalysedHeight ? rows : 0;
}

ScrollingCaptureFrameDisposition ScrollingImageStitcher::appendDisposition(const ScrollingFrameRaster& current,
                                                                             qint64 minimumAcceptedRows)
{
    if (current.width() != m_width)
        return ScrollingCaptureFrameDisposition::ignored();
    if (m_totalHeight >= rowLimit)
        return ScrollingCaptureFrameDisposition::reachedRowLimit();
    return append(current, minimumAcceptedRows);
}

bool ScrollingImageStitcher::settleOnFinalFrame(const ScrollingFrameRaster& current)
{
    if (current.width() != m_previousFrame.width() || current.height() != m_previousFrame.height())
        return false;
    if (current.stillnessScore(m_previousFrame) <= settledStillness) {
        // Still on the sampled columns is not enough: the view may have moved over content they never touch.
        const std::vector<quint64> rows = current.pixelRowHashes();
        if (rows.size() != m_previousPixelRows.size())
            return rows.empty() || m_previousPixelRows.empty();
        qint64 changed = 0;
        for (std::size_t y = 0; y < rows.size(); ++y)
            changed += rows[y] != m_previousPixelRows[y] ? 1 : 0;
        if (changed * changedRowsDivisorForSettled > qint64(rows.size()))
            return false;
        // The same view: the image ends with what it shows now, drawn to the end.
        redrawNewestRows(current, m_previousAnalysed.height(), m_previousAnalysed.height());
        return true;
    }
    // The same view with some of its rows drawn since (rows the program had not drawn yet when it was joined).
    if (ScrollingViewMotion::between(m_previousPixelRows, current.pixelRowHashes(), m_previousAnalysed.height())
        == ScrollingViewMotion::Kind::unmoved) {
        redrawNewestRows(current, m_previousAnalysed.height(), m_previousAnalysed.height());
        return true;
    }
    // The last scroll at the end of the content may be shorter than appends usually are.
    return m_totalHeight < rowLimit
        && append(current, 1).kind() == ScrollingCaptureFrameDisposition::Kind::appended;
}

ScrollingCaptureFrameDisposition ScrollingImageStitcher::append(const ScrollingFrameRaster& current,
                                                                  qint64 minimumAcceptedRows)
{
    const auto refuse = [this] {
        ++m_consecutiveAlignmentFailures;
        return ScrollingCaptureFrameDisposition::ignored();
    };
    // Until the first append decides the band, each frame is compared with the band it shows with the first.
    const qint64 band = m_bandRows ? *m_bandRows : fixedTrailingRows(m_previousFrame, current, m_previousPixelRows);
    const bool bandFoundNow = !m_bandRows && band > 0;
    const ScrollingFrameRaster previous = bandFoundNow ? m_previousFrame.withoutTrailingRows(band) : m_previousAnalysed;
    const ScrollingRowHashIndex foundIndex = bandFoundNow ? previous.makeRowHashIndex() : ScrollingRowHashIndex();
    const ScrollingRowHashIndex& previousIndex = bandFoundNow ? foundIndex : m_previousFrameRowHashIndex;
    const ScrollingFrameRaster analysed = band > 0 ? current.withoutTrailingRows(band) : current;
    // Rows are only ever added below: a view that went back up is never joined, nor one back where the image
    // ends, whatever the search would find in them.
    switch (ScrollingViewMotion::between(m_previousPixelRows, current.pixelRowHashes(), analysed.height())) {
    case ScrollingViewMotion::Kind::movedDown:
        return ScrollingCaptureFrameDisposition::movedBack();
    case ScrollingViewMotion::Kind::unmoved:
        redrawNewestRows(current, previous.height(), previous.height());
        return ScrollingCaptureFrameDisposition::ignored();
    case ScrollingViewMotion::Kind::undecided:
        break;
    }

    const auto candidate = ScrollingAlignmentSearch::bestAlignmentCandidate(
        previous, analysed, previousIndex, m_minimumAppendedRows, m_previousSuccessfulAlignment,
        allowsExhaustiveSearch(m_consecutiveAlignmentFailures));
    // The sampled columns settle most frames: one distance fits them, clearly better than any other.
    if (candidate && !ScrollingAlignmentVerifier::repeatsAtAnotherDistance(candidate->alignment, previous, analysed)) {
        const qint64 newRows = analysed.height() - (candidate->alignment.leadingInset + candidate->alignment.overlap);
        if (isUnfinishedRedraw(previous, analysed, newRows, m_previousPixelRows))
            return ScrollingCaptureFrameDisposition::ignored();
        if (ScrollingAlignmentVerifier().trust(candidate->alignment, candidate->score, previous, analysed)
            == ScrollingAlignmentVerifier::Trust::trusted)
            return join(candidate->alignment, analysed, current, band, minimumAcceptedRows);
    }
    // Rows that differ only between the sampled columns (numbered lines, log lines, listings sharing long common
    // text) fit them at several distances, or at none the verifier trusts: the whole pixel rows decide.
    const qint64 inset = candidate ? candidate->alignment.leadingInset : 0;
    const ScrollingPixelRowAlignment::Decision decision = decideByPixelRows(previous, analysed, current, inset);
    switch (decision.verdict) {
    case ScrollingPixelRowAlignment::Verdict::unique: {
        const ScrollingCaptureAlignment alignment{inset, previous.height() - inset - decision.distance};
        if (isUnfinishedRedraw(previous, analysed, analysed.height() - (inset + alignment.overlap), m_previousPixelRows))
            return ScrollingCaptureFrameDisposition::ignored();
        return join(alignment, analysed, current, band, minimumAcceptedRows);
    }
    case ScrollingPixelRowAlignment::Verdict::repeats:
        // The pixels repeat at a fixed pitch and line up exactly at several distances: rather than guess one and
        // silently drop or repeat rows, the frame is reported.
        ++m_consecutiveAlignmentFailures;
        return ScrollingCaptureFrameDisposition::ambiguous();
    case ScrollingPixelRowAlignment::Verdict::none:
        break;
    }
    if (!candidate)
        return refuse();
    // A join that cannot be verified is never made: an image that stops short is better than one with a seam.
    ++m_consecutiveAlignmentFailures;
    return ScrollingCaptureFrameDisposition::untrusted();
}

ScrollingCaptureFrameDisposition ScrollingImageStitcher::join(const ScrollingCaptureAlignment& alignment,
                                                                const ScrollingFrameRaster& analysed,
                                                                const ScrollingFrameRaster& current, qint64 bandRows,
                                                                qint64 minimumAcceptedRows)
{
    const qint64 newRows = analysed.height() - (alignment.leadingInset + alignment.overlap);
    if (newRows < std::max<qint64>(minimumAcceptedRows, 1)) {
        ++m_consecutiveAlignmentFailures;
        return ScrollingCaptureFrameDisposition::ignored();
    }
    commitAppend(alignment, newRows, current, bandRows);
    return ScrollingCaptureFrameDisposition::appended(newRows);
}

ScrollingPixelRowAlignment::Decision ScrollingImageStitcher::decideByPixelRows(const ScrollingFrameRaster& previous,
                                                                               const ScrollingFrameRaster& analysed,
                                                                               const ScrollingFrameRaster& current,
                                                                               qint64 leadingInset) const
{
    if (!current.hasPixels() || qint64(m_previousPixelRows.size()) < previous.height())
        return {};
    const std::vector<quint64> currentRows = current.pixelRowHashes();
    const std::span<const quint64> previousRows(m_previousPixelRows.data(), std::size_t(previous.height()));
    // The distances the search itself may place a frame at: at least one new row, at least the minimum overlap.
    const auto bounds = ScrollingAlignmentSearch::Bounds::between(previous, analysed);
    return ScrollingPixelRowAlignment::decide(
        previousRows, std::span<const quint64>(currentRows.data(), std::size_t(analysed.height())), leadingInset,
        std::max<qint64>(1, previous.height() - analysed.height() + 1),
        previous.height() - leadingInset - bounds.minimumOverlap);
}

bool ScrollingImageStitcher::isUnfinishedRedraw(const ScrollingFrameRaster& previous,
                                                  const ScrollingFrameRaster& current, qint64 newRows,
                                                  std::span<const quint64> previousPixelRows)
{
    const bool wholeRows = current.hasPixels() && qint64(previousPixelRows.size()) >= previous.height();
    if (newRows < 1 || previous.height() != current.height() || previous.width() != current.width())
        return false;
    // The detailed rows at the very bottom, from the last one up: blank rows say nothing either way.
    const auto& rows = current.informativeRows();
    const qint64 firstNew = current.height() - newRows;
    qint64 unchanged = 0;
    for (auto row = rows.rbegin(); row != rows.rend() && *row >= firstNew; ++row) {
        if (!current.rowEquals(*row, previous, *row)
            || (wholeRows && current.pixelRowHash(*row) != previousPixelRows[std::size_t(*row)]))
            return false;
        if (++unchanged >= unfinishedRedrawRows)
            return true;
    }
    return false;
}

void ScrollingImageStitcher::commitAppend(const ScrollingCaptureAlignment& alignment, qint64 newRows,
                                            const ScrollingFrameRaster& current, qint64 bandRows)
{
    const qint64 firstNewRow = alignment.leadingInset + alignment.overlap;
    redrawNewestRows(current, firstNewRow, alignment.overlap);
    if (!m_newestRows.isNull()) {
        m_slices.push_back(std::move(m_newestRows));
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
    if (!m_bandRows) {
        // The first frame is still the only slice: its band moves from the content to the end of the image.
        m_bandRows = bandRows;
        if (bandRows > 0)
            m_slices.front() = m_slices.front().copy(0, 0, int(m_width), m_slices.front().height() - int(bandRows));
    }
    m_newestRows = std::move(slice);
    m_trailingBand = std::move(band);
    m_totalHeight += newRows;
    m_previousFrame = current.withoutSourceBuffer();
    m_previousAnalysed = bandRows > 0 ? current.withoutTrailingRows(bandRows).withoutSourceBuffer() : m_previousFrame;
    m_previousFrameRowHashIndex = m_previousAnalysed.makeRowHashIndex();
    m_previousPixelRows = current.pixelRowHashes();
    m_previousSuccessfulAlignment = alignment;
    m_consecutiveAlignmentFailures = 0;
    if (qint64(m_slices.size()) - m_segmentCount >= foldThreshold)
        foldAppendedSlices();
}

void ScrollingImageStitcher::redrawNewestRows(const ScrollingFrameRaster& current, qint64 endRow, qint64 shownRows)
{
    if (m_newestRows.isNull())
        return;
    const qint64 newest = m_newestRows.height();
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
    offset = 0;
    for (QImage& slice : m_slices) {
        const qint64 bytes = qint64(slice.height()) * rowBytes;
        std::memcpy(out + offset, slice.constBits(), std::size_t(bytes));
        offset += bytes;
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
    if (offset < rows * rowBytes)
        std::memset(out + offset, 0, std::size_t(rows * rowBytes - offset));
    return merged;
}

QImage ScrollingImageStitcher::render(double scale) const
{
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
    const double scale = std::min({boxWidth / double(std::max<qint64>(m_width, 1)),
                                   boxHeight / double(std::max<qint64>(m_totalHeight, 1)), 1.0});
    return render(scale);
}

ScrollingCapturePreviewSource ScrollingImageStitcher::previewSource() const
{
    return ScrollingCapturePreviewSource(slicesWithBand(), m_width, m_totalHeight);
}
