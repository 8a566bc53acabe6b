/*
 * Scales a stack of image slices into one picture. The box form picks a scale and hands it to the
 * painting form, which works on an image of its own and leaves the slices as they are.
 */
#include "Capture/Scrolling/ScrollingCapturePreviewSource.h"

#include "Capture/Scrolling/ScrollingCaptureFailure.h"
#include "Capture/Scrolling/ScrollingFrameRaster.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ScrollingCapturePreviewSource::ScrollingCapturePreviewSource(std::vector<QImage> slices, qint64 width, qint64 height)
    : m_slices(std::move(slices))
    , m_width(width)
    , m_height(height)
{
}

QImage ScrollingCapturePreviewSource::render(double scale) const
{
    scale = std::clamp(scale, 0.01, 1.0);
    const qint64 outputWidth = std::max<qint64>(1, std::llround(scale * double(m_width)));
    const qint64 outputHeight = std::max<qint64>(1, std::llround(scale * double(m_height)));
    QImage output(int(outputWidth), int(outputHeight), ScrollingFrameRaster::imageFormat);
    // Qt gives a null image when it cannot allocate the size asked for, so this must come before
    // painting.
    if (output.isNull())
        ScrollingCaptureFailure::raise(QString::fromLatin1(ScrollingCaptureFailure::render));
    output.fill(Qt::transparent);
    QPainter painter(&output);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1.0);
    qint64 top = 0;
    for (const QImage& slice : m_slices) {
        // Both edges are rounded from running source rows, so neighbours meet without gap or
        // overlap: two 3-row slices at 0.5 fill rows 0-2 and 2-3.
        const qint64 y0 = std::llround(scale * double(top));
        const qint64 y1 = std::min<qint64>(std::llround(scale * double(top + slice.height())), outputHeight);
        if (y1 > y0)
            painter.drawImage(QRect(0, int(y0), int(outputWidth), int(y1 - y0)), slice);
        top += slice.height();
    }
    painter.end();
    return output;
}

QImage ScrollingCapturePreviewSource::renderPreview(qint64 maxWidth, qint64 maxHeight) const
{
    const double boxWidth = double(maxWidth < 2 ? 1 : maxWidth);
    const double boxHeight = double(maxHeight < 2 ? 1 : maxHeight);
    // The tighter side decides: 1000x4000 in a 500x1000 box gives 0.25, so 250x1000.
    const double scale = std::min({boxWidth / double(std::max<qint64>(m_width, 1)),
                                   boxHeight / double(std::max<qint64>(m_height, 1)), 1.0});
    // A lone slice at full size is returned as is, sharing its pixels.
    if (scale >= 1.0 && m_slices.size() == 1)
        return m_slices.front();
    return render(scale);
}
