#pragma once

#include <QImage>
#include <QWidget>

// The live preview beside a scrolling capture's region: a small card showing the stitched image so far, scaled to
// the card's width and aligned to its top. Clicks go through it to whatever is underneath; it never takes the
// focus. Shaped to its rounded card, so it looks the same with or without a compositor.
class ScrollingCapturePreviewWindow : public QWidget
{
    Q_OBJECT

public:
    ScrollingCapturePreviewWindow();

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    // Where the image is drawn for the current size: scaled to fit inside the card's inset, top-aligned.
    QRect imageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_image;
};
