#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

class QAbstractScrollArea;

// The work surface behind the editor's canvas: the dotted backdrop, and the canvas's shadow and border. It hosts
// the canvas's scroll area (kept filling it) and redraws only when the part of itself that shows changes.
class AnnotationCanvasBackdropView : public QWidget
{
    Q_OBJECT

public:
    explicit AnnotationCanvasBackdropView(QWidget* parent = nullptr);

    // Hosts `scrollView` and follows `canvasView` inside it; replaces an earlier attachment.
    void attach(QAbstractScrollArea* scrollView, QWidget* canvasView);

    // The canvas's rect in this view's coordinates; none without a canvas or when they are in different windows.
    std::optional<QRectF> currentCanvasRect() const;

    bool isDark() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void canvasGeometryDidChange();
    const QImage* textureStrip(double width);

    struct TextureStrip
    {
        QImage image;
        double width = 0;
        double scale = 0;
        bool dark = false;
    };

    QPointer<QAbstractScrollArea> m_scrollView;
    QPointer<QWidget> m_canvasView;
    std::optional<QRectF> m_lastCanvasRect;
    std::optional<TextureStrip> m_textureStrip;
    QList<QMetaObject::Connection> m_connections;
};
