/*
 * Answers at once for a frame equal to the last confirmed one; otherwise it reads the pixels again
 * and compares the two reads.
 */
#include "Capture/StreamFrameConfirmation.h"

#include "Utilities/SamePixels.h"

#include <cstring>

namespace {

constexpr int maximumUnconfirmedTicks = 10;

// The pixels of `from` in `to`, whose memory is kept when it already has the size.
void copyPixels(const QImage& from, QImage& to)
{
    if (to.size() != from.size() || to.format() != from.format())
        to = QImage(from.size(), from.format());
    // Padding bytes stay out of the copy, since the two images may differ in bytes per line.
    const std::size_t rowBytes = std::size_t(from.width()) * std::size_t(from.depth() / 8);
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), rowBytes);
}

}  // namespace

bool StreamFrameConfirmation::confirms(const QImage& frame, const QImage& readPart,
                                       const std::function<void(QImage&)>& readAgain)
{
    if (samePixels(frame, m_lastConfirmed))
        return true;
    readAgain(m_readAgain);
    // The count rises only when the reads differ, and the tenth such mismatch since the last
    // confirmation passes anyway.
    const bool confirmed = samePixels(readPart, m_readAgain) || ++m_unconfirmedTicks >= maximumUnconfirmedTicks;
    if (confirmed) {
        copyPixels(frame, m_lastConfirmed);
        m_unconfirmedTicks = 0;
    }
    return confirmed;
}
