/*
 * Keeps a source image and a pixmap composed from it at the widget's device pixel size. Painting
 * compares sizes and composes again on a mismatch, so dropping the pixmap is how the other methods
 * ask for a new picture. Composing draws the backdrop first, then either the symbol or the fitted
 * image, inside one rounded clip.
 */
#include "UI/History/HistoryPreviewView.h"

#include "UI/History/HistorySymbols.h"
#include "Utilities/L10n.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

HistoryPreviewView::HistoryPreviewView(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(previewHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(L10n::tr("Open"));
}

void HistoryPreviewView::setImage(const QImage& image)
{
    m_image = image;
    // A null pixmap has size 0 x 0, which differs from the size of a visible widget, so the next
    // paint composes again.
    m_composed = QPixmap();
    update();
}

void HistoryPreviewView::changeEvent(QEvent* event)
{
    // The placeholder symbol and its tint take their colour from the palette, so a theme change
    // makes the kept pixmap stale.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        m_composed = QPixmap();
    QWidget::changeEvent(event);
}

void HistoryPreviewView::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // The comparison is in device pixels: a 200 x 154 widget at ratio 2 needs a 400 x 308 pixmap.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_composed.size() != pixels)
        m_composed = compose(pixels, ratio);
    QPainter(this).drawPixmap(0, 0, m_composed);
}

QPixmap HistoryPreviewView::compose(QSize pixels, qreal ratio) const
{
    QPixmap composed(pixels);
    composed.setDevicePixelRatio(ratio);
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect bounds(QPoint(), size());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(bounds), 8, 8);
    painter.setClipPath(shape);
    painter.fillRect(bounds, QColor(0, 0, 0, 15));
    if (m_image.isNull()) {
        const QColor secondary = palette().color(QPalette::PlaceholderText);
        painter.fillRect(bounds, QColor(secondary.red(), secondary.green(), secondary.blue(), 20));
        const QRect symbol(QPoint(), QSize(30, 30));
        HistorySymbols::icon(QStringLiteral("photo"), secondary).paint(&painter, symbol.translated(bounds.center() - symbol.center()));
        return composed;
    }
    // Fitting is done in device pixels, placing in logical ones. At ratio 2 in a 200 x 154 widget,
    // an 800 x 400 image fits to 400 x 200 pixels and is drawn in a 200 x 100 rectangle. The lower
    // bound of one pixel keeps a very long, thin image from rounding to nothing.
    const QSize fittedPixels = m_image.size().scaled(pixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QRect target(QPoint(), (QSizeF(fittedPixels) / ratio).toSize());
    target.moveCenter(bounds.center());
    // A thumbnail decoded at this size is drawn as it is; any other (the window was just resized) is scaled
    // here, once for this size.
    if (fittedPixels == m_image.size())
        painter.drawImage(target, m_image);
    else
        painter.drawImage(target, m_image.scaled(fittedPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return composed;
}

void HistoryPreviewView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
