/*
 * Paints a textured backdrop behind a scroll area, and an edge around the canvas shown in it.
 * attach() makes the scroll area fill this widget and starts watching its scroll bars, its
 * viewport and the canvas. Scrolling, moves and resizes all lead to canvasGeometryDidChange(),
 * which compares the canvas rectangle with the remembered one and repaints only when the
 * difference can show. paintEvent() takes its texture from a cached strip and remembers the
 * rectangle it painted for.
 */
#include "UI/AnnotationCanvasBackdropView.h"

#include "Annotation/Background/AnnotationBackdrop.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

AnnotationCanvasBackdropView::AnnotationCanvasBackdropView(QWidget* parent)
    : QWidget(parent)
{
    // Qt no longer erases the background first, so paintEvent() has to fill the whole dirty area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AnnotationCanvasBackdropView::attach(QAbstractScrollArea* scrollView, QWidget* canvasView)
{
    // The previous pair is let go first, or its scroll bars and events would go on triggering
    // repaints here.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_canvasView)
        m_canvasView->removeEventFilter(this);
    if (m_scrollView)
        m_scrollView->viewport()->removeEventFilter(this);

    m_scrollView = scrollView;
    m_canvasView = canvasView;
    if (scrollView) {
        scrollView->setParent(this);
        scrollView->setGeometry(rect());
        scrollView->setFrameShape(QFrame::NoFrame);
        // The backdrop shows through the scroll area around the canvas.
        scrollView->setAutoFillBackground(false);
        scrollView->viewport()->setAutoFillBackground(false);
        scrollView->viewport()->installEventFilter(this);
        for (QScrollBar* bar : {scrollView->horizontalScrollBar(), scrollView->verticalScrollBar()})
            m_connections.append(connect(bar, &QScrollBar::valueChanged, this, [this] { canvasGeometryDidChange(); }));
        // setParent() hides a widget, so it has to be shown again.
        scrollView->show();
    }
    if (canvasView)
        canvasView->installEventFilter(this);
    m_lastCanvasRect.reset();
    update();
}

// Both origins are mapped to the common window and subtracted: a canvas at (300, 80) and a
// backdrop at (100, 50) give (200, 30). mapTo() needs an ancestor, hence nothing while the canvas
// is in another window.
std::optional<QRectF> AnnotationCanvasBackdropView::currentCanvasRect() const
{
    if (!m_canvasView || m_canvasView->window() != window())
        return std::nullopt;
    const QPoint origin = m_canvasView->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
    return QRectF(origin.x(), origin.y(), m_canvasView->width(), m_canvasView->height());
}

bool AnnotationCanvasBackdropView::isDark() const
{
    return palette().color(QPalette::Window).lightness() < 128;
}

// The pointer leads into the cache and holds only until a later call replaces the strip. It is
// null only if no strip could ever be made.
const QImage* AnnotationCanvasBackdropView::textureStrip(double width)
{
    // Before the native window exists a ratio of 2 is assumed; if the real one differs, the cache
    // test below fails and the strip is made again.
    const double scale = window() && window()->windowHandle() ? devicePixelRatioF() : 2;
    const bool dark = isDark();
    if (m_textureStrip && m_textureStrip->width == width && m_textureStrip->scale == scale
        && m_textureStrip->dark == dark)
        return &m_textureStrip->image;
    QImage image = AnnotationBackdrop::makeTextureStrip(width, scale, dark);
    // An older strip, even of another width or theme, is preferred to none; drawing scales it to
    // the target rectangle.
    if (image.isNull())
        return m_textureStrip ? &m_textureStrip->image : nullptr;
    image.setDevicePixelRatio(scale);
    m_textureStrip = TextureStrip{image, width, scale, dark};
    return &m_textureStrip->image;
}

void AnnotationCanvasBackdropView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    const QRect dirty = event->rect();
    const double width = AnnotationBackdrop::stripWidth(this->width());
    if (const QImage* strip = textureStrip(width)) {
        for (double top : AnnotationBackdrop::stripTops(QRectF(dirty.x(), dirty.y(), dirty.width(), dirty.height())))
            painter.drawImage(QRectF(0, top, width, AnnotationBackdrop::stripHeight), *strip);
    } else {
        painter.fillRect(dirty, AnnotationBackdrop::baseColor(isDark()));
    }
    if (const auto canvas = currentCanvasRect()) {
        m_lastCanvasRect = canvas;
        if (AnnotationBackdrop::canvasEdgeNeedsRedraw(*canvas, QRectF(dirty.x(), dirty.y(), dirty.width(),
                                                                    dirty.height())))
            AnnotationBackdrop::drawCanvasEdge(*canvas, painter, isDark());
    }
}

void AnnotationCanvasBackdropView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_scrollView)
        m_scrollView->setGeometry(rect());
    m_lastCanvasRect.reset();
    update();
}

void AnnotationCanvasBackdropView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Darkness is read from the palette while painting, so a repaint is enough to replace the
    // strip.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::ThemeChange)
        update();
}

// Events are only observed: the base class's result lets them go on to the watched widget.
bool AnnotationCanvasBackdropView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        canvasGeometryDidChange();
    return QWidget::eventFilter(watched, event);
}

void AnnotationCanvasBackdropView::canvasGeometryDidChange()
{
    const std::optional<QRectF> current = currentCanvasRect();
    const std::optional<QRectF> last = m_lastCanvasRect;
    if (current == last)
        return;
    // Stored before the covering test, so that the next change is compared with the newest
    // position even when this one needs no repaint.
    m_lastCanvasRect = current;
    const QRectF bounds(0, 0, width(), height());
    // A canvas that covered the whole backdrop and still does leaves nothing of it to redraw.
    if (current && last && current->contains(bounds) && last->contains(bounds))
        return;
    update();
}
