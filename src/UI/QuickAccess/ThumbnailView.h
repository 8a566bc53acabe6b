#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class QVariantAnimation;
class ThumbnailDragFileProvider;
class ThumbnailOverlayButton;

// What a screenshot's thumbnail shows: the image filling the panel (cropped centrally, never letterboxed), and,
// while the pointer is over it, a dimmed layer with Close, Pin, Annotate and OCR in the corners and Copy and Save
// in the centre. Dragging from anywhere but a button hands the screenshot to the drop target.
//
// The view keeps only the reduced display image, never the full screenshot.
class ThumbnailView : public QWidget
{
    Q_OBJECT

public:
    // `dragFileProvider` is kept by the view; drops reach it weakly.
    ThumbnailView(const QImage& image, std::shared_ptr<ThumbnailDragFileProvider> dragFileProvider,
                  QWidget* parent = nullptr);
    ~ThumbnailView() override;

    // The smallest size that still covers 440 x 330 pixels, the aspect ratio kept; never enlarged.
    static QImage makeDisplayImage(const QImage& image);
    static QColor placeholderColor() { return QColor(93, 92, 84); }

    const QImage& displayImage() const { return m_displayImage; }
    bool isHoverLayerShown() const { return m_hovered; }
    // The button with this symbol ("xmark", "pin.fill", ...) or title ("Copy", "Save" before localisation).
    ThumbnailOverlayButton* button(const QString& name) const;

signals:
    void copyRequested();
    void saveRequested();
    void annotateRequested();
    void ocrRequested();
    void pinRequested();
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ThumbnailOverlayButton* addButton(const QString& name, bool corner, const char* help, void (ThumbnailView::*pressed)());
    void setHovered(bool hovered);
    void startDrag();
    void layoutButtons();

    QImage m_displayImage;
    std::shared_ptr<ThumbnailDragFileProvider> m_dragFileProvider;
    QList<QPair<QString, ThumbnailOverlayButton*>> m_buttons;
    QVariantAnimation* m_hoverFade = nullptr;
    double m_hoverOpacity = 0;
    bool m_hovered = false;
    QPoint m_pressPosition;
    bool m_pressed = false;
};
