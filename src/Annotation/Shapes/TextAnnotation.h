#pragma once

#include "Annotation/Shapes/Annotation.h"

#include <QSizeF>
#include <QString>

// A box of text. `position` is the box's lower-left corner: the box stands on it, so more lines grow it upwards.
// The box is `width` wide when a width is fixed (the text wraps at it), else as wide as the longest line, and as
// tall as the laid-out text. The text is set in the medium-weight system font at `fontSize` points
// (AnnotationTextLayout), measured once per change of its inputs.
class TextAnnotation final : public Annotation
{
public:
    // Narrowest box a resize handle can make.
    static constexpr double minimumResizedWidth = 20;

    // The cache of the last measurement, keyed by every input it depends on.
    struct MeasuredSize
    {
        QString text;
        double fontSize = 0;
        std::optional<double> width;
        QSizeF size{0, 0};
    };

    TextAnnotation(QString text, QPointF position, double fontSize, AnnotationColor color, std::optional<double> width)
        : m_text(std::move(text)), m_position(position), m_fontSize(fontSize), m_color(color), m_width(width)
    {
    }

    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    QPointF position() const { return m_position; }
    void setPosition(const QPointF& position) { m_position = position; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double fontSize) { m_fontSize = fontSize; }
    AnnotationColor color() const { return m_color; }
    void setColor(const AnnotationColor& color) { m_color = color; }
    std::optional<double> width() const { return m_width; }
    void setWidth(std::optional<double> width) { m_width = width; }
    const std::optional<MeasuredSize>& measuredSize() const { return m_measuredSize; }

    // The size of the text box, from the cache when text, font size and width are unchanged.
    QSizeF boxSize() const;

    using Annotation::draw;
    void draw(QPainter& painter, const AnnotationRenderContext* renderContext) const override;
    QRectF selectionBounds() const override;
    bool contains(const QPointF& point, double tolerance) const override;
    using Annotation::contains;
    AnnotationGeometrySnapshot geometrySnapshot() const override
    {
        return AnnotationGeometrySnapshot::text(m_position, m_width);
    }
    void applyGeometry(const AnnotationGeometrySnapshot& snapshot, const QPointF& delta) override;
    // Position = the rect's lower-left corner, width = max(rect width, 20).
    void applyResizedRect(const QRectF& rect) override;
    AnnotationToolType toolType() const override { return AnnotationToolType::text; }
    AnnotationStyleChannels styleChannels() const override { return {m_color, std::nullopt, m_fontSize}; }
    void applyStyleChannels(const AnnotationStyleChannels& channels) override
    {
        if (channels.color)
            m_color = *channels.color;
        if (channels.metricValue)
            m_fontSize = *channels.metricValue;
    }
    AnnotationPtr duplicate() const override
    {
        return std::make_shared<TextAnnotation>(m_text, m_position, m_fontSize, m_color, m_width);
    }

private:
    QString m_text;
    QPointF m_position;
    double m_fontSize;
    AnnotationColor m_color;
    std::optional<double> m_width;
    mutable std::optional<MeasuredSize> m_measuredSize;
};
