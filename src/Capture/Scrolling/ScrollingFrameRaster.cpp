/*
 * Reduces a captured frame to compact per-row data and compares such reductions to measure how far
 * content scrolled. Construction does the heavy work: it samples columns into signatures, marks
 * the rows with enough detail, then hashes whole and inner pixel rows. The result sits behind a
 * shared pointer to const, so copies and variants without pixels recompute nothing. Row hashes
 * then vote for candidate distances, trimmed differences score a given pairing of rows, and kept
 * pixels can be turned into an RGBA image. Signatures are comparable between rasters that sampled
 * the same columns; the comparisons look at sizes, so sharing the columns is up to the caller.
 */
#include "Capture/Scrolling/ScrollingFrameRaster.h"

#include "Capture/Scrolling/ScrollingCaptureFailure.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr qint64 maximumSampledColumns = 24;
constexpr qint64 minimumSampledColumns = 8;
// Compared with a sum over three colour channels, so a change of 6 in each channel just reaches
// it.
constexpr int strongEdgeStep = 18;
// The test is strictly greater, so a row needs at least four strong steps between neighbouring
// samples.
constexpr int edgesForInformativeRow = 3;
constexpr qint64 neighbourDifferenceForInformativeRow = 6;
// A hash shared by more earlier rows than this casts no votes: repeated rows would support many
// distances at once and drown the true one.
constexpr std::size_t maximumRowsPerHash = 12;
constexpr quint64 fnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr quint64 fnvPrime = 0x100000001b3ULL;

bool isBgra32(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// Works for signature bytes and raw pixels alike; with a count of 3 on a BGRA pixel it leaves the
// fourth byte out.
std::uint32_t absoluteDifferenceSum(const std::uint8_t* a, const std::uint8_t* b, qint64 count)
{
    std::uint32_t sum = 0;
    for (qint64 k = 0; k < count; ++k)
        sum += static_cast<std::uint32_t>(std::abs(int(a[k]) - int(b[k])));
    return sum;
}

}  // namespace

ScrollingFrameRaster::ScrollingFrameRaster(const QImage& pixelBuffer)
    : ScrollingFrameRaster(pixelBuffer, Columns())
{
}

ScrollingFrameRaster::ScrollingFrameRaster(const QImage& pixelBuffer, Columns chosen)
{
    if (pixelBuffer.isNull() || pixelBuffer.width() < 1 || pixelBuffer.height() < 1)
        ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::prepareFrame));
    QImage frame = isBgra32(pixelBuffer.format()) ? pixelBuffer : pixelBuffer.convertToFormat(QImage::Format_RGB32);
    if (frame.isNull())
        ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::prepareFrame));

    auto analysis = std::make_shared<Analysis>();
    analysis->width = frame.width();
    analysis->height = frame.height();
    // Chosen columns are used only if there are some and all lie inside this frame, since an
    // out-of-range column would read past the row. Otherwise the evenly spread grid takes over,
    // which is also how the one-argument constructor gets its columns.
    const bool fits = chosen && !chosen->empty()
        && std::all_of(chosen->begin(), chosen->end(), [&](int x) { return x >= 0 && x < analysis->width; });
    analysis->columns = fits ? std::move(chosen) : std::make_shared<const std::vector<int>>(sampleColumns(analysis->width));
    const std::vector<int>& sampled = *analysis->columns;
    // Three bytes, R, G and B, per sampled column: 24 columns make a 72-byte signature.
    const qint64 length = 3 * qint64(sampled.size());
    analysis->signatureLength = length;
    analysis->signatures.resize(std::size_t(analysis->height * length));

    // Reading through constBits() keeps the frame's own memory: no detach, no copy.
    const std::uint8_t* base = frame.constBits();
    // Rows may be padded, so they are stepped by the image's own stride and not by width times 4.
    const qint64 stride = frame.bytesPerLine();
    std::uint8_t* out = analysis->signatures.data();
    for (qint64 y = 0; y < analysis->height; ++y) {
        const std::uint8_t* row = base + y * stride;
        for (const int column : sampled) {
            const std::uint8_t* pixel = row + 4 * column;
            *out++ = pixel[2];
            *out++ = pixel[1];
            *out++ = pixel[0];
        }
    }
    auto [rows, prefix] = makeInformativeRowIndex(analysis->signatures.data(), analysis->height, length);
    analysis->informativeRows = std::move(rows);
    analysis->informativeRowPrefix = std::move(prefix);
    // Each pixel is hashed once: the edges and the inner part each on their own, the whole row from the three.
    const qint64 edge = edgeColumns(analysis->width);
    // FNV-1a taken over whole pixel words instead of bytes, with the top byte masked off because
    // its content carries no colour. Values are therefore not interchangeable with those of
    // rowHash.
    const auto hashed = [](const std::uint32_t* pixels, qint64 from, qint64 to) {
        quint64 hash = fnvOffsetBasis;
        for (qint64 x = from; x < to; ++x)
            hash = (hash ^ (pixels[x] & 0xffffffu)) * fnvPrime;
        return hash;
    };
    analysis->pixelRowHashes.reserve(std::size_t(analysis->height));
    analysis->innerRowHashes.reserve(std::size_t(analysis->height));
    for (qint64 y = 0; y < analysis->height; ++y) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(base + y * stride);
        const quint64 inner = hashed(pixels, edge, analysis->width - edge);
        // Below 8 pixels of width there are no edge columns and the inner hash already covers the
        // row. Otherwise the three part hashes are chained in the order left, inner, right;
        // changing that order changes the hash of every such row.
        quint64 whole = inner;
        if (edge > 0) {
            const quint64 left = hashed(pixels, 0, edge);
            const quint64 right = hashed(pixels, analysis->width - edge, analysis->width);
            whole = fnvOffsetBasis;
            for (const quint64 part : {left, inner, right})
                whole = (whole ^ part) * fnvPrime;
        }
        analysis->pixelRowHashes.push_back(whole);
        analysis->innerRowHashes.push_back(inner);
    }
    m_data = std::move(analysis);
    m_source = std::move(frame);
}

// Shares the analysis and leaves m_source empty, so comparisons still work while makeImage raises
// its error.
ScrollingFrameRaster ScrollingFrameRaster::withoutSourceBuffer() const
{
    ScrollingFrameRaster copy;
    copy.m_data = m_data;
    return copy;
}

ScrollingFrameRaster ScrollingFrameRaster::withoutTrailingRows(qint64 rows) const
{
    // The clamp leaves 1 to height() rows: of 100 rows, removing 30 keeps 70, removing 100 or more
    // keeps 1, and a negative count keeps all 100.
    const qint64 kept = std::clamp<qint64>(height() - rows, 1, height());
    if (kept == height())
        return *this;
    auto analysis = std::make_shared<Analysis>();
    analysis->width = width();
    analysis->height = kept;
    analysis->signatureLength = signatureLength();
    analysis->columns = columns();
    analysis->signatures.assign(m_data->signatures.begin(),
                                m_data->signatures.begin() + std::ptrdiff_t(kept * signatureLength()));
    // The informative rows can't simply be cut off like the other arrays: the new last row has
    // lost the row below it and is now judged against the one above, and the prefix needs one
    // entry per kept row plus one.
    auto [informative, prefix] = makeInformativeRowIndex(analysis->signatures.data(), kept, signatureLength());
    analysis->informativeRows = std::move(informative);
    analysis->informativeRowPrefix = std::move(prefix);
    analysis->pixelRowHashes.assign(m_data->pixelRowHashes.begin(), m_data->pixelRowHashes.begin() + std::ptrdiff_t(kept));
    analysis->innerRowHashes.assign(m_data->innerRowHashes.begin(), m_data->innerRowHashes.begin() + std::ptrdiff_t(kept));
    ScrollingFrameRaster top;
    top.m_data = std::move(analysis);
    // The full frame stays attached; makeImage stops at the reduced height(), so the removed rows
    // do not reappear there.
    top.m_source = m_source;
    return top;
}

qint64 ScrollingFrameRaster::identicalTrailingRows(const ScrollingFrameRaster& other) const
{
    if (width() != other.width() || height() != other.height() || signatureLength() != other.signatureLength())
        return 0;
    // Counts upwards from the bottom and stops at the first differing row, so equal rows above a
    // difference do not count.
    qint64 rows = 0;
    while (rows < height() && rowEquals(height() - 1 - rows, other, height() - 1 - rows))
        ++rows;
    return rows;
}

// Row numbers are not checked; both must lie inside their frames. Equality covers the sampled
// columns, not the whole pixel row.
bool ScrollingFrameRaster::rowEquals(qint64 row, const ScrollingFrameRaster& other, qint64 otherRow) const
{
    const qint64 length = signatureLength();
    return length == other.signatureLength()
        && std::memcmp(signatures() + row * length, other.signatures() + otherRow * length, std::size_t(length)) == 0;
}

std::vector<int> ScrollingFrameRaster::sampleColumns(qint64 width)
{
    // The inset keeps samples away from the sides. A width of 1000 gives inset 100, left 100,
    // right 899 and span 799, hence 24 columns from 100 to 899.
    const qint64 inset = width < 90 ? 8 : width / 10;
    const qint64 last = width - 1;
    const qint64 left = last < 1 ? 0 : std::min(last, inset);
    const qint64 right = width - inset - 1;
    qint64 span = std::max(left, right) - left;
    qint64 count = maximumSampledColumns;
    // Too narrow to spread: the count stays at 8 and columns repeat. Width 18 yields column 8
    // seven times and then 9. The count is at least 8 in all branches, so the division by count -
    // 1 below is never by zero.
    if (span <= 1) {
        count = minimumSampledColumns;
        span = 1;
    } else if (span < maximumSampledColumns) {
        count = std::max(span, minimumSampledColumns);
    }
    // Widening the span to 1 can step past the frame; at width 8, left is 7 and the last position
    // would be 8, which this limit brings back to 7.
    const qint64 clamp = last < 1 ? 0 : last;
    std::vector<int> columns;
    columns.reserve(std::size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        const double position = double(i) / double(count - 1) * double(span);
        columns.push_back(int(std::min(clamp, left + qint64(position))));
    }
    return columns;
}

ScrollingFrameRaster::Columns ScrollingFrameRaster::columnsFor(const QImage& firstFrame)
{
    const qint64 width = firstFrame.width();
    const qint64 height = firstFrame.height();
    auto grid = std::make_shared<const std::vector<int>>(sampleColumns(width));
    if (width < 2 || height < 2)
        return grid;
    const QImage frame = isBgra32(firstFrame.format()) ? firstFrame : firstFrame.convertToFormat(QImage::Format_RGB32);
    // A column's detail: how often a pixel differs clearly from the one below it.
    std::vector<qint64> detail(std::size_t(width), 0);
    for (qint64 y = 0; y + 1 < height; ++y) {
        const std::uint8_t* row = frame.constScanLine(int(y));
        const std::uint8_t* below = frame.constScanLine(int(y + 1));
        for (qint64 x = 0; x < width; ++x) {
            if (absoluteDifferenceSum(row + 4 * x, below + 4 * x, 3) >= std::uint32_t(strongEdgeStep))
                ++detail[std::size_t(x)];
        }
    }
    // A rule or a frame edge across the region gives every column a couple of edges; text gives many.
    const qint64 detailedColumn = std::max<qint64>(2, height / 32);
    qint64 detailed = 0;
    qint64 inside = 0;
    qint64 first = -1;
    qint64 last = -1;
    for (qint64 x = 0; x < width; ++x) {
        if (detail[std::size_t(x)] < detailedColumn)
            continue;
        ++detailed;
        if (x >= grid->front() && x <= grid->back())
            ++inside;
        if (first < 0)
            first = x;
        last = x;
    }
    // The grid stays when nothing is detailed or when at least half of the detailed columns fall
    // within its span.
    if (detailed == 0 || 2 * inside >= detailed)
        return grid;
    // Example at width 1000: detail in columns 5 to 44 lies wholly left of the grid's 100 to 899.
    // It is 40 wide, so end becomes 84, and 24 columns are spread from 5 to 84. A very narrow
    // range repeats columns to reach 8.
    const qint64 end = std::min(width - 1, last + (last - first + 1));
    const qint64 count = std::clamp<qint64>(end - first + 1, minimumSampledColumns, maximumSampledColumns);
    std::vector<int> spread;
    spread.reserve(std::size_t(count));
    for (qint64 i = 0; i < count; ++i)
        spread.push_back(int(std::min(width - 1, first + i * (end - first) / std::max<qint64>(count - 1, 1))));
    return std::make_shared<const std::vector<int>>(std::move(spread));
}

// Returns the informative rows in ascending order and a prefix table of height + 1 entries, where
// entry y counts the informative rows above y. The number in rows a up to but not including b is
// prefix[b] - prefix[a]: with rows 2 and 5 informative, rows 3 to 5 give 2 - 1 = 1.
std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>
ScrollingFrameRaster::makeInformativeRowIndex(const std::uint8_t* signatures, qint64 height, qint64 length)
{
    std::vector<std::int32_t> rows;
    std::vector<std::int32_t> prefix(std::size_t(std::max<qint64>(height, 0) + 1), 0);
    if (length < 1 || height < 1)
        return {rows, prefix};
    const qint64 samples = length / 3;
    for (qint64 y = 0; y < height; ++y) {
        prefix[std::size_t(y)] = std::int32_t(rows.size());
        const std::uint8_t* row = signatures + y * length;
        bool informative = false;
        if (length >= 6) {
            int edges = 0;
            for (qint64 k = 1; k < samples; ++k) {
                if (absoluteDifferenceSum(row + 3 * (k - 1), row + 3 * k, 3) >= strongEdgeStep)
                    ++edges;
            }
            informative = edges > edgesForInformativeRow;
        }
        // A row without enough horizontal steps can still qualify by differing from the row below,
        // or from the one above for the last row. A single-row frame is compared with itself and
        // fails. The mean is an integer division, so 72 bytes need a difference sum of 432.
        if (!informative) {
            const qint64 neighbour = y + 1 < height ? y + 1 : std::max<qint64>(y - 1, 0);
            const qint64 mean = absoluteDifferenceSum(row, signatures + neighbour * length, length) / length;
            informative = mean >= neighbourDifferenceForInformativeRow;
        }
        if (informative)
            rows.push_back(std::int32_t(y));
    }
    prefix[std::size_t(height)] = std::int32_t(rows.size());
    return {rows, prefix};
}

qint64 ScrollingFrameRaster::edgeColumns(qint64 width)
{
    // Width 200 gives 25 columns per side, 384 and wider give 48, and below 8 the result is 0. At
    // most an eighth per side leaves the inner part non-empty.
    return std::min<qint64>(largestEdgeColumns, width / 8);
}

quint64 ScrollingFrameRaster::rowHash(const std::uint8_t* bytes, qint64 length)
{
    quint64 hash = fnvOffsetBasis;
    for (qint64 k = 0; k < length; ++k)
        hash = (hash ^ bytes[k]) * fnvPrime;
    return hash;
}

qint64 ScrollingFrameRaster::voteFloor(qint64 height)
{
    // Both branches meet without a jump: 1199 and 1200 rows need 3 votes, 1600 need 4.
    return height <= 1199 ? 3 : height / 400;
}

ScrollingRowHashIndex ScrollingFrameRaster::makeRowHashIndex() const
{
    ScrollingRowHashIndex index;
    const qint64 length = signatureLength();
    if (length < 1)
        return index;
    index.rowsByHash.reserve(informativeRows().size());
    // Only informative rows enter the index, as blank ones would match nearly anywhere. Rows with
    // equal signatures share one list.
    for (const std::int32_t row : informativeRows())
        index.rowsByHash[rowHash(signatures() + qint64(row) * length, length)].push_back(row);
    return index;
}

// Each informative row of the later frame looks up its hash among this frame's rows, and each
// match votes for the distance between the two. Row 300 here found again at row 180 later votes
// for 120. A passed index must have been built from this frame, since its row numbers are used as
// they are.
std::vector<ScrollingExactScrollDelta>
ScrollingFrameRaster::exactForwardScrollDeltas(const ScrollingFrameRaster& later, qint64 minimumDelta,
                                               qint64 maximumDelta, const ScrollingRowHashIndex* rowHashIndex) const
{
    std::vector<ScrollingExactScrollDelta> result;
    if (width() != later.width() || height() != later.height() || signatureLength() < 1
        || signatureLength() != later.signatureLength() || maximumDelta < minimumDelta)
        return result;
    std::optional<ScrollingRowHashIndex> built;
    if (!rowHashIndex) {
        built = makeRowHashIndex();
        rowHashIndex = &*built;
    }
    // Votes per delta: deltas are bounded by the frame height, so a flat table indexed by delta suffices.
    const qint64 low = std::max(minimumDelta, -height());
    const qint64 high = std::min(maximumDelta, height());
    if (high < low)
        return result;
    std::vector<qint64> votes(std::size_t(high - low + 1), 0);
    std::vector<qint64> firstRow(votes.size(), 0);
    const qint64 length = signatureLength();
    for (const std::int32_t y : later.informativeRows()) {
        const auto found = rowHashIndex->rowsByHash.find(rowHash(later.signatures() + qint64(y) * length, length));
        if (found == rowHashIndex->rowsByHash.end() || found->second.empty()
            || found->second.size() > maximumRowsPerHash)
            continue;
        for (const qint64 r : found->second) {
            const qint64 delta = r - y;
            if (delta < low || delta > high)
                continue;
            const std::size_t slot = std::size_t(delta - low);
            firstRow[slot] = votes[slot] == 0 ? y : std::min<qint64>(firstRow[slot], y);
            ++votes[slot];
        }
    }
    const qint64 floor = voteFloor(height());
    for (std::size_t slot = 0; slot < votes.size(); ++slot) {
        if (votes[slot] >= floor && votes[slot] > 0)
            result.push_back({low + qint64(slot), votes[slot], firstRow[slot]});
    }
    // Most votes first; on a tie the smaller distance wins, so the order is the same on each run.
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        return a.votes != b.votes ? a.votes > b.votes : a.delta < b.delta;
    });
    return result;
}

std::optional<qint64> ScrollingFrameRaster::changedPixelRows(const ScrollingFrameRaster& other) const
{
    if (width() != other.width() || height() != other.height())
        return std::nullopt;
    qint64 changed = 0;
    for (qint64 y = 0; y < height(); ++y)
        changed += pixelRowHash(y) != other.pixelRowHash(y) ? 1 : 0;
    return changed;
}

double ScrollingFrameRaster::stillnessScore(const ScrollingFrameRaster& other) const
{
    // Frames that can't be compared get the largest double, so they can't pass for still ones.
    const qint64 length = signatureLength();
    if (width() != other.width() || height() != other.height() || length < 1 || length != other.signatureLength())
        return unusableScore;
    // Short frames are compared row by row; 1000 rows give a step of 41 and 25 compared rows.
    const qint64 step = height() >= 48 ? height() / 24 : 1;
    quint64 sum = 0;
    qint64 compared = 0;
    for (qint64 y = 0; y < height(); y += step) {
        sum += absoluteDifferenceSum(signatures() + y * length, other.signatures() + y * length, length);
        ++compared;
    }
    return double(sum) / double(std::max<qint64>(compared * length, 1));
}

// Mean byte difference over the sampled rows with the single worst row left out, so one disturbed
// row does not spoil a good match. Row sums of 10, 20 and 300 over 72 bytes give 30 / 144, about
// 0.21. The caller must ensure that candidate rows, also after adding rowOffset, lie inside their
// frames, as nothing is checked here.
double ScrollingFrameRaster::trimmedRowDifference(const RowSampling& sampling, qint64 byteStart, qint64 byteEnd,
                                                  double scoreLimit)
{
    const qint64 bytes = byteEnd - byteStart;
    // One row is dropped, so at least two must be sampled; fewer give the unusable score.
    const qint64 denominator = (sampling.rowsToSample - 1) * bytes;
    if (denominator < 1)
        return unusableScore;
    const double stopAbove = scoreLimit * double(denominator);
    const bool spread = sampling.rowsToSample < sampling.usableCount;
    quint64 total = 0;
    quint64 largest = 0;
    for (qint64 i = 0; i < sampling.rowsToSample; ++i) {
        qint64 position = sampling.firstUsable + i;
        if (spread) {
            // Golden-ratio spread over the usable rows.
            const quint64 scrambled = std::uint32_t(quint64(i) * 2654435769ULL);
            // Scales a 32-bit fraction to 0 up to usableCount - 1. With 100 usable rows, i = 0, 1,
            // 2 pick offsets 0, 61 and 23, so even an early stop has looked at scattered rows.
            position = sampling.firstUsable + qint64((scrambled * quint64(sampling.usableCount)) >> 32);
        }
        const qint64 row = sampling.candidateRows[position];
        const std::uint8_t* a = sampling.signaturesA + row * sampling.stride + byteStart;
        const std::uint8_t* b = sampling.signaturesB + (row + sampling.rowOffset) * sampling.stride + byteStart;
        const quint64 rowSum = absoluteDifferenceSum(a, b, bytes);
        total += rowSum;
        largest = std::max(largest, rowSum);
        // Adding a row can't lower this value, so once it passes the limit the full result would
        // too. The early return is then a lower bound, good for rejecting but not for ranking.
        const quint64 trimmed = total - largest;
        if (double(trimmed) > stopAbove)
            return double(trimmed) / double(denominator);
    }
    return double(total - largest) / double(denominator);
}

QImage ScrollingFrameRaster::makeImage(qint64 startingAtRow) const
{
    // A negative start means the whole frame; a start at or past the bottom leaves no rows and
    // raises the error.
    const qint64 start = std::clamp<qint64>(startingAtRow, 0, height());
    const qint64 rows = height() - start;
    if (rows < 1 || !m_source)
        ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::extractSlice));
    QImage image(int(width()), int(rows), imageFormat);
    if (image.isNull())
        ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::extractSlice));
    const qint64 sourceStride = m_source->bytesPerLine();
    const std::uint8_t* source = m_source->constBits() + start * sourceStride;
    for (qint64 y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(source + y * sourceStride);
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(int(y)));
        // B,G,R,X in memory becomes R,G,B,255 (little-endian words).
        for (qint64 x = 0; x < width(); ++x) {
            const std::uint32_t v = in[x];
            // Red and blue swap places and green stays: 0x00112233 becomes 0xff332211, stored as
            // bytes 11 22 33 ff.
            out[x] = 0xff000000u | ((v & 0xffu) << 16) | (v & 0xff00u) | ((v >> 16) & 0xffu);
        }
    }
    return image;
}
