/*
 * Moves the top or bottom edge of a line's box in place, deciding from a copy of all the boxes, so
 * that the order of the lines does not change the outcome.
 */
#include "OCR/OverrunLineBoxes.h"

#include <algorithm>

namespace OverrunLineBoxes {

namespace {

bool sideBySideInHeight(const QRect& a, const QRect& b)
{
    // True when the two boxes share a column of pixels, so that one may stand above the other.
    return a.left() <= b.right() && b.left() <= a.right();
}

}  // namespace

void trim(std::vector<RecognizedTextLine>& lines)
{
    // Judged on the boxes as the engine gave them: a box once trimmed is no tighter for it.
    std::vector<QRect> read;
    read.reserve(lines.size());
    for (const RecognizedTextLine& line : lines)
        read.push_back(line.box);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        QRect& box = lines[k].box;
        for (const QRect& other : read) {
            if (other.isEmpty() || other.height() >= read[k].height() || !sideBySideInHeight(read[k], other))
                continue;
            const int shared = std::min(read[k].bottom(), other.bottom()) - std::max(read[k].top(), other.top()) + 1;
            if (shared <= 0 || 2 * shared >= other.height())
                continue;
            // Rows 10 to 29 against a neighbour's 26 to 37 share 4, and 8 is below 12, so the
            // bottom becomes 25.
            if (other.center().y() > read[k].center().y())
                box.setBottom(std::min(box.bottom(), other.top() - 1));
            else
                box.setTop(std::max(box.top(), other.bottom() + 1));
        }
    }
}

}  // namespace OverrunLineBoxes
