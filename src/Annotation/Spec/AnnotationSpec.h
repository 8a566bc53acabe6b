#pragma once

#include "Annotation/Spec/ShapeSpec.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class Annotation;

// The JSON shape spec with which scripts and agents draw on an image: {"shapes": [ {...}, ... ]}, coordinates in
// top-left image pixels. Reading is strict: every key's kind is checked and the whole document is read before any
// shape is validated; shapes are then validated in order and the first failure wins.
class AnnotationSpec
{
public:
    // Throws AnnotationSpecError.
    static AnnotationSpec decode(const QByteArray& data);

    // A blur shape's "style": absent or "" is pixelate, otherwise one of the four effects in any letter case.
    // Throws AnnotationSpecError::invalidBlurStyle.
    static AnnotationMosaicEffect mosaicEffect(const std::optional<QString>& specStyle);

    const std::vector<ShapeSpec>& shapes() const { return m_shapes; }

    // One annotation per shape in document order, in the image's own space (top-left origin, y down) with one
    // unit per pixel; the size bounds how far outside the image a rect can reach.
    QList<std::shared_ptr<Annotation>> annotations(const QSizeF& imageSize) const;

    // Composites the shapes onto `image` at its pixel size (converted to sRGB first when it carries another
    // colour space). Throws AnnotationSpecError::renderFailed.
    QImage render(QImage image) const;

private:
    explicit AnnotationSpec(std::vector<ShapeSpec> shapes) : m_shapes(std::move(shapes)) {}

    std::vector<ShapeSpec> m_shapes;
};
