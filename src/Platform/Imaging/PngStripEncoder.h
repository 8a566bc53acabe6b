#pragma once

#include <QByteArray>
#include <QImage>

#include <chrono>
#include <optional>

// PNG encoding in parallel horizontal strips, the way pigz compresses one deflate stream on several cores:
// each strip of rows is filtered and deflated on its own thread (PngStripCompressor: raw deflate ending in a sync
// flush, so the pieces join into one valid zlib stream), and the Adler-32 checksums of the strips are combined
// (PngStripFile). Writes only IHDR, IDAT and IEND. The strips start without a shared dictionary, which costs a
// fraction of a percent in size. A screen image gives the same bytes as the plain capture module's file of it.
namespace PngStripEncoder {

// `threads` 0 uses every core (at most 16); `compressionLevel` is zlib's 1...9. The strips beyond the first are
// deflated on the process's strip threads (named "vx-png", ending after 30 s without work); after joinWorkers(),
// all of them on the calling thread.
std::optional<QByteArray> encode(const QImage& image, int compressionLevel = 1, int threads = 0);

// Ends the strip threads, waiting up to `bound` for an encode still running; true when they ended. Later encodes
// run on the calling thread alone. Called once, at the end of the application.
bool joinWorkers(std::chrono::milliseconds bound);

}  // namespace PngStripEncoder
