#pragma once

#include "Annotation/Interaction/AnnotationEditingContext.h"

// Commands on the document's list of shapes: duplicate or delete the selection, hide, reorder or remove shapes
// (the sidebar's list). Each is one undo step.
class AnnotationListEditing
{
public:
    // Where the duplicate command puts the copies: 12 right, 12 down.
    static constexpr double duplicateOffset = 12;

    explicit AnnotationListEditing(AnnotationEditingContext& context) : m_context(context) {}

    // The copies become the selection. False when nothing was copied.
    bool duplicateSelection();
    // False when nothing was selected.
    bool deleteSelection();
    void setHidden(bool hidden, const QSet<QUuid>& ids);
    void reorder(const QList<QUuid>& order);
    void remove(const QSet<QUuid>& ids);

private:
    void changed();

    AnnotationEditingContext& m_context;
};
