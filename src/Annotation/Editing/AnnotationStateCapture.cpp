/*
 * Reads a shape's current state into plain values that can be compared or restored later. Style
 * comes from the shape's channels, while text and marker number are looked up by concrete type and
 * stay absent for other shapes.
 */
#include "Annotation/Editing/AnnotationStateCapture.h"

#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"

AnnotationStateCapture AnnotationStateCapture::capture(const Annotation& annotation)
{
    const AnnotationStyleChannels channels = annotation.styleChannels();
    std::optional<QString> text;
    if (const auto* textAnnotation = dynamic_cast<const TextAnnotation*>(&annotation))
        text = textAnnotation->text();
    std::optional<qint64> markerNumber;
    if (const auto* number = dynamic_cast<const NumberAnnotation*>(&annotation))
        markerNumber = number->number();
    // The values are matched to the fields of AnnotationStateCapture by position, so this list
    // must follow their declaration order.
    return {annotation.geometrySnapshot(), channels.color,  channels.mosaicEffect, channels.metricValue,
            text,                          markerNumber,    annotation.isHidden()};
}

namespace AnnotationTransform {

QList<AnnotationMoveSnapshot> moveSnapshots(const AnnotationList& annotations)
{
    QList<AnnotationMoveSnapshot> snapshots;
    snapshots.reserve(annotations.size());
    // Each snapshot carries the shape's id, so a move can find its shape again without relying on
    // list positions.
    for (const AnnotationPtr& annotation : annotations)
        snapshots.append({annotation->id(), annotation->geometrySnapshot()});
    return snapshots;
}

}  // namespace AnnotationTransform
