#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"
#include "Annotation/Editing/AnnotationStateCapture.h"

#include <QList>
#include <QRectF>
#include <QUuid>

#include <optional>
#include <utility>

struct AnnotationDocument;

// What of a document ends up in the exported picture: every shape with its state, in z-order, the crop and the
// frame. Equal states export the same picture, so a picture saved or copied in one state is not lost by closing
// the editor in the same state.
struct AnnotationContentState
{
    QList<std::pair<QUuid, AnnotationStateCapture>> shapes;
    std::optional<QRectF> cropRect;
    std::optional<AnnotationBackgroundStyle> background;

    bool operator==(const AnnotationContentState&) const = default;

    static AnnotationContentState of(const AnnotationDocument& document);
};
