#pragma once

#include <QImage>

#include <vector>

// The stitched image's rows as they stand at one moment, for scaling on any thread: the slices are shared with the
// stitcher and never changed once made, so reading them beside the worker needs no lock and delays no frame.
class ScrollingCapturePreviewSource
{
public:
    ScrollingCapturePreviewSource() = default;
    ScrollingCapturePreviewSource(std::vector<QImage> slices, qint64 width, qint64 height);

    // The rows scaled by `scale` (at most 1), painted slice by slice. Throws the capture error of a failed render.
    QImage render(double scale) const;
    // The rows scaled to fit a box of that many pixels, never enlarged.
    QImage renderPreview(qint64 maxWidth, qint64 maxHeight) const;

private:
    std::vector<QImage> m_slices;
    qint64 m_width = 0;
    qint64 m_height = 0;
};
