#pragma once

#include "Annotation/Interaction/AnnotationEditingContext.h"

// Digits typed on the canvas: they renumber the selected number marker, or with the number tool and nothing
// selected set the next marker's number. Digits typed in quick succession form one number (NumberEditBuffer).
class AnnotationNumberTyping
{
public:
    explicit AnnotationNumberTyping(AnnotationEditingContext& context) : m_context(context) {}

    // A digit at `timestamp` seconds; false when it has no target (the key then goes on).
    bool handleDigit(const QString& digit, double timestamp);

    // After copies were added: the highest marker number among them, so the next marker follows it.
    static void announceHighestMarker(AnnotationEditingContext& context, const AnnotationList& copies);

private:
    bool renumberSelectedMarker(const QString& digit, double timestamp);
    bool setNextMarkerNumber(const QString& digit, double timestamp);

    AnnotationEditingContext& m_context;
};
