#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// PNG encoding in parallel horizontal strips, the way pigz compresses one deflate stream on several cores:
// each strip of rows is Sub-filtered and deflated on its own thread (raw deflate ending in a sync flush, so the
// pieces join into one valid zlib stream), and the Adler-32 checksums of the strips are combined. Writes only
// IHDR, IDAT and IEND. The strips start without a shared dictionary, which costs a fraction of a percent in size.
namespace PngStripEncoder {

// `threads` 0 uses every core (at most 16); `compressionLevel` is zlib's 1...9.
std::optional<QByteArray> encode(const QImage& image, int compressionLevel = 1, int threads = 0);

}  // namespace PngStripEncoder
