/*
 * Routes a typed digit to one of two targets: the single selected marker, or else the number
 * tool's next marker. Both paths pass it through the shared `numberEditBuffer`, which joins quick
 * digits for the same target into one number, and then notify the canvas. Only renumbering an
 * existing marker changes the document and its edit log.
 */
#include "Annotation/Interaction/AnnotationNumberTyping.h"

#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Tools/AnnotationInteractionEffects.h"
#include "Annotation/Tools/AnnotationInteractionResolver.h"
#include "Annotation/Tools/NumberToolHandler.h"


bool AnnotationNumberTyping::handleDigit(const QString& digit, double timestamp)
{
    if (m_context.effects && m_context.effects->isTextEditorOpen())
        return false;
    // The second target is tried only when the first does not apply. A refused digit returns true,
    // so it never falls through to the next marker.
    return renumberSelectedMarker(digit, timestamp) || setNextMarkerNumber(digit, timestamp);
}

bool AnnotationNumberTyping::renumberSelectedMarker(const QString& digit, double timestamp)
{
    AnnotationDocument& document = m_context.document;
    if (document.selectedIDs.size() != 1)
        return false;
    const AnnotationPtr annotation =
        AnnotationInteractionResolver::annotationWithID(*document.selectedIDs.cbegin(), document.annotations);
    auto* marker = dynamic_cast<NumberAnnotation*>(annotation.get());
    if (!marker || marker->isHidden())
        return false;
    using Context = AnnotationEditingContext;
    // The marker's id is part of the target, so a digit typed for another marker starts a new
    // number however quickly it follows.
    const Context::NumberEditTarget target{Context::NumberEditTargetType::selectedAnnotation, marker->id()};
    // With 1 at 10.0 s and 2 at 10.2 s the marker becomes 12. A 7 at 10.4 s would make 127 and is
    // refused, leaving the buffer at 12 with its time of 10.2 s, so a 3 at 10.6 s is outside the
    // window and gives 3.
    const auto accepted = Context::NumberBuffer::accepting(m_context.numberEditBuffer, target, digit, timestamp);
    if (!accepted)
        return true;  // swallowed: the number would be too large
    // Must be captured before `setNumber`, or the diff below would find nothing changed.
    const AnnotationEditingContext::Baseline before{{annotation, AnnotationStateCapture::capture(*annotation)}};
    marker->setNumber(accepted->second);
    m_context.numberEditBuffer = accepted->first;
    if (m_context.effects)
        m_context.effects->numberAnnotationChanged(accepted->second);
    m_context.redrawAll();
    // The digits of one run make one undo step.
    document.editLog.recordModify(AnnotationDocument::diff(before), true);
    m_context.notifyHistoryChanged();
    return true;
}

bool AnnotationNumberTyping::setNextMarkerNumber(const QString& digit, double timestamp)
{
    auto* tool = dynamic_cast<NumberToolHandler*>(m_context.toolHandler.get());
    // Requires an empty selection, so typing while some other shape is selected does not silently
    // change the tool's number.
    if (!m_context.document.selectedIDs.isEmpty() || !tool)
        return false;
    using Context = AnnotationEditingContext;
    // There is no marker yet to identify, so the id stays null and all digits for the next marker
    // share one target.
    const Context::NumberEditTarget target{Context::NumberEditTargetType::nextMarker, {}};
    const auto accepted = Context::NumberBuffer::accepting(m_context.numberEditBuffer, target, digit, timestamp);
    if (!accepted)
        return true;
    m_context.numberEditBuffer = accepted->first;
    tool->setNextNumber(accepted->second);
    if (m_context.effects)
        m_context.effects->nextNumberChanged(accepted->second);
    return true;
}

void AnnotationNumberTyping::announceHighestMarker(AnnotationEditingContext& context, const AnnotationList& copies)
{
    std::optional<qint64> highest;
    for (const AnnotationPtr& copy : copies) {
        if (const auto* marker = dynamic_cast<const NumberAnnotation*>(copy.get()))
            highest = std::max(highest.value_or(marker->number()), marker->number());
    }
    if (highest && context.effects)
        context.effects->numberAnnotationChanged(*highest);
}
