#pragma once

#include <QImage>
#include <QWidget>

// A card's preview: the thumbnail scaled to fit (whole image visible) on a faint backdrop with rounded
// corners, or a photo symbol while there is none. A double click anywhere in it asks to open the item.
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
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_image;
};
