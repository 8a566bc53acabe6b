#pragma once

#include "Capture/Scrolling/ScrollingExactScrollDelta.h"
#include "Capture/Scrolling/ScrollingRowHashIndex.h"

#include <QImage>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The analysis form of one captured frame of a scrolling region: every pixel row reduced to the RGB bytes of up
// to 24 sampled columns, the rows detailed enough to be matched, and the measurements built on them. A raster is
// an immutable value; copies share the frame and the arrays.
//
// Frames are BGRA in memory (QImage::Format_RGB32 / ARGB32 on a little-endian machine, as X11 delivers them)
// with their own stride; the raster keeps the frame instead of copying it. Images made from a raster are RGBA8
// rows (QImage::Format_RGBA8888_Premultiplied) with alpha forced to 255, since X11's pad byte is undefined.
class ScrollingFrameRaster
{
public:
    static constexpr QImage::Format imageFormat = QImage::Format_RGBA8888_Premultiplied;
    static constexpr double unusableScore = std::numeric_limits<double>::max();

    // The pixel columns a capture samples, chosen once from its first frame so that every frame of the capture is
    // reduced alike.
    using Columns = std::shared_ptr<const std::vector<int>>;

    // What a trimmed row difference compares: candidate rows of frame A against rows of frame B.
    struct RowSampling
    {
        const std::uint8_t* signaturesA = nullptr;
        const std::uint8_t* signaturesB = nullptr;
        const std::int32_t* candidateRows = nullptr;
        qint64 firstUsable = 0;
        qint64 usableCount = 0;
        qint64 rowsToSample = 0;
        qint64 rowOffset = 0;  // row r of A corresponds to row r + rowOffset of B
        qint64 stride = 0;     // signature bytes per row of both frames
    };

    // Throws the capture error "Failed to prepare a scrolling capture frame" for an empty frame. Frames in
    // another format than 32-bit BGRA are converted first.
    explicit ScrollingFrameRaster(const QImage& pixelBuffer);
    // The same with the columns a capture chose (columnsFor its first frame); the frame must be as wide as before.
    ScrollingFrameRaster(const QImage& pixelBuffer, Columns columns);

    qint64 width() const { return m_data->width; }
    qint64 height() const { return m_data->height; }
    qint64 bytesPerRow() const { return m_data->width * 4; }
    qint64 signatureLength() const { return m_data->signatureLength; }
    const std::uint8_t* signatures() const { return m_data->signatures.data(); }
    const std::vector<std::int32_t>& informativeRows() const { return m_data->informativeRows; }
    const std::vector<std::int32_t>& informativeRowPrefix() const { return m_data->informativeRowPrefix; }
    const Columns& columns() const { return m_data->columns; }

    // The same analysis without the frame's pixels (what is kept of frames that are only compared against).
    ScrollingFrameRaster withoutSourceBuffer() const;
    // The analysis of the rows above the bottom `rows` (a fixed band that is left out of alignment), and the
    // frame's pixels when it has them (shared, not copied). At least one row is kept.
    ScrollingFrameRaster withoutTrailingRows(qint64 rows) const;
    // How many rows at the bottom have the same signature as `other`'s rows at the same place; 0 for frames of
    // different sizes.
    qint64 identicalTrailingRows(const ScrollingFrameRaster& other) const;
    // Whether row `row` of this frame has the same signature as row `otherRow` of `other`.
    bool rowEquals(qint64 row, const ScrollingFrameRaster& other, qint64 otherRow) const;

    ScrollingRowHashIndex makeRowHashIndex() const;
    // Called on the earlier frame with the later one; `rowHashIndex` is this frame's index (built when absent).
    std::vector<ScrollingExactScrollDelta> exactForwardScrollDeltas(const ScrollingFrameRaster& later,
                                                                    qint64 minimumDelta, qint64 maximumDelta,
                                                                    const ScrollingRowHashIndex* rowHashIndex
                                                                    = nullptr) const;
    bool hasPixels() const { return m_source.has_value(); }
    // A hash of each whole pixel row (alpha left out), made once with the signatures and kept without the pixels:
    // what the sampled columns do not see.
    const std::vector<quint64>& pixelRowHashes() const { return m_data->pixelRowHashes; }
    quint64 pixelRowHash(qint64 row) const { return m_data->pixelRowHashes[std::size_t(row)]; }
    // The same without `edgeColumns` pixels at either side: what a scrollbar, or a window edge, beside the
    // content leaves alike. A scrollbar's thumb moves a little with every step, so rows of the content that moved
    // differ there.
    const std::vector<quint64>& innerRowHashes() const { return m_data->innerRowHashes; }
    // How many pixel rows differ from `other`'s at the same place; nullopt when their sizes differ.
    std::optional<qint64> changedPixelRows(const ScrollingFrameRaster& other) const;
    // Mean signature difference over about 24 rows; 0 for identical frames.
    double stillnessScore(const ScrollingFrameRaster& other) const;
    // The frame from `startingAtRow` to its bottom edge as RGBA8 with opaque alpha; throws the capture error
    // "Failed to extract a scrolling capture slice" when no row remains or the pixels are gone.
    QImage makeImage(qint64 startingAtRow) const;

    static std::vector<int> sampleColumns(qint64 width);
    // The columns at each side of a frame `width` pixels wide that inner row hashes leave out: wider than the
    // scrollbars of the common toolkits, at twice their scale too, and at most an eighth of the frame.
    static qint64 edgeColumns(qint64 width);
    static constexpr qint64 largestEdgeColumns = 48;
    // The columns to sample in a capture whose first frame is `firstFrame`: the evenly spread sampleColumns, unless
    // most of the frame's detail lies outside their span (a narrow column of text at the left of a wide terminal,
    // which those columns would never touch). Then the columns spread over the detailed part instead, widened to
    // twice its width to the right, as lines listed further down tend to be longer (numbers with more digits).
    static Columns columnsFor(const QImage& firstFrame);
    static std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>
    makeInformativeRowIndex(const std::uint8_t* signatures, qint64 height, qint64 length);
    static double trimmedRowDifference(const RowSampling& sampling, qint64 byteStart, qint64 byteEnd,
                                       double scoreLimit);
    static quint64 rowHash(const std::uint8_t* bytes, qint64 length);
    // Votes a delta needs to be kept, for an earlier frame of `height` rows.
    static qint64 voteFloor(qint64 height);

private:
    struct Analysis
    {
        qint64 width = 0;
        qint64 height = 0;
        qint64 signatureLength = 0;
        Columns columns;
        std::vector<std::uint8_t> signatures;
        std::vector<std::int32_t> informativeRows;
        std::vector<std::int32_t> informativeRowPrefix;
        std::vector<quint64> pixelRowHashes;
        std::vector<quint64> innerRowHashes;
    };

    ScrollingFrameRaster() = default;

    std::shared_ptr<const Analysis> m_data;
    std::optional<QImage> m_source;
};
