/*
 * Draws a crop preset as a row of ratio glyph and title, using the widget's own palette. The
 * preset supplies title and ratio, and the ratio is worked out anew in each paint from the image
 * size last given to setImageSize(). The row height and glyph box constants are shared by the size
 * hints and the painting, so they must change together.
 */
#include "UI/Editor/AnnotationCropPresetButton.h"

#include "UI/Editor/AnnotationCropRatioGlyph.h"

#include <QPainter>

namespace {
constexpr int rowHeight = 28;
constexpr QSizeF glyphBox(18, 14);
}  // namespace

AnnotationCropPresetButton::AnnotationCropPresetButton(const AnnotationCropPreset& preset, QWidget* parent)
    : QAbstractButton(parent)
    , m_preset(preset)
{
    setCheckable(true);
    setText(preset.title());
    setAccessibleName(preset.title());
    QFont titleFont = font();
    titleFont.setPixelSize(12);
    setFont(titleFont);
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void AnnotationCropPresetButton::setImageSize(const QSizeF& imageSize)
{
    if (m_imageSize == imageSize)
        return;
    m_imageSize = imageSize;
    update();
}

QSize AnnotationCropPresetButton::sizeHint() const
{
    // Leaves exactly the title's width for the title: paintEvent() gives it the width minus 42 (8
    // + 18 + 8 + 8), so a 60-wide title yields a hint of 102 and is not elided.
    return QSize(8 + int(glyphBox.width()) + 8 + fontMetrics().horizontalAdvance(text()) + 8, rowHeight);
}

QSize AnnotationCropPresetButton::minimumSizeHint() const
{
    // Far narrower than the title, so a layout may squeeze the button; paintEvent() then elides
    // the text.
    return QSize(10, rowHeight);
}

void AnnotationCropPresetButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the 1-wide outline is not clipped.
    const QRectF row = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor accent = palette().color(QPalette::Highlight);
    QColor fill = accent;
    if (isChecked()) {
        fill.setAlphaF(0.15f);
    } else {
        fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.05f);
    }
    painter.setPen(isChecked() ? QPen(accent, 1) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(row, 6, 6);

    // Glyph and title dim together when the preset cannot be chosen.
    const QColor foreground = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    const QRectF box(8, (height() - glyphBox.height()) / 2, glyphBox.width(), glyphBox.height());
    AnnotationCropRatioGlyph::paint(painter, box, m_preset.aspectRatio(m_imageSize), foreground);
    painter.setPen(foreground);
    const QRectF titleArea(box.right() + 8, 0, width() - box.right() - 16, height());
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, int(titleArea.width())));
}
