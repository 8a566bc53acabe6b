#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// A card's preview: the thumbnail scaled to fit (whole image visible) on a faint backdrop with rounded
// corners, or a photo symbol while there is none. A double click anywhere in it asks to open the item.
// The preview is composed once per image, size and palette and kept as a pixmap, so painting it (every
// scroll step) only copies pixels; an image already decoded at the fitted size is not scaled at all.
class HistoryPreviewView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int previewHeight = 154;

    explicit HistoryPreviewView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap compose(QSize pixels, qreal ratio) const;

    QImage m_image;
    QPixmap m_composed;
};
