#include "UI/History/HistoryPreviewView.h"

#include "UI/History/HistorySymbols.h"
#include "Utilities/L10n.h"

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
    update();
}

void HistoryPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.setClipPath(shape);
    painter.fillRect(rect(), QColor(0, 0, 0, 15));
    if (m_image.isNull()) {
        const QColor secondary = palette().color(QPalette::PlaceholderText);
        painter.fillRect(rect(), QColor(secondary.red(), secondary.green(), secondary.blue(), 20));
        const QRect symbol(QPoint(), QSize(30, 30));
        HistorySymbols::icon(QStringLiteral("photo"), secondary).paint(&painter, symbol.translated(rect().center() - symbol.center()));
        return;
    }
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(rect().center());
    painter.drawImage(target, m_image);
}

void HistoryPreviewView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
