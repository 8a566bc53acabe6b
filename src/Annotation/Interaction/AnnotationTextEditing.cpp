/*
 * Opens text fields through the effects object and turns what they return into document edits. Two
 * entry points open an existing text through beginEditing(), while the tool's listener leads to
 * requestNewText(). Both paths meet again in commitPending(), which takes the field's content once
 * and passes it to apply(), where it creates, changes or removes a text. The tool that asked for a
 * field is remembered between the request and the commit. Without effects no field opens and
 * commitPending() reports that nothing was being edited.
 */
#include "Annotation/Interaction/AnnotationTextEditing.h"

#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Styles/AnnotationColorPreset.h"
#include "Annotation/Tools/AnnotationInteractionEffects.h"
#include "Annotation/Tools/AnnotationInteractionResolver.h"
#include "Annotation/Tools/TextInputRequestListener.h"
#include "Annotation/Tools/TextToolHandler.h"
#include "Utilities/RectRules.h"

namespace Resolver = AnnotationInteractionResolver;

namespace {

// A double-click this close around a text's box still opens it.
constexpr double kTextHitMargin = 8;

}  // namespace

// Passes the tool's request on to the editing object that owns this listener. It keeps a plain
// reference, so it must not be called after that object is destroyed.
class AnnotationTextEditing::ToolListener final : public TextInputRequestListener
{
public:
    explicit ToolListener(AnnotationTextEditing& editing) : m_editing(editing) {}

    void textInputRequested(const QPointF& point) override { m_editing.requestNewText(point); }

private:
    AnnotationTextEditing& m_editing;
};

AnnotationTextEditing::AnnotationTextEditing(AnnotationEditingContext& context)
    : m_context(context), m_toolListener(std::make_shared<ToolListener>(*this))
{
}

AnnotationTextEditing::~AnnotationTextEditing() = default;

void AnnotationTextEditing::listenToTool()
{
    // The cast yields null for another tool or for none, which makes the call a no-op. The
    // listener is attached to this handler object, so a replacement handler needs another call.
    if (auto* text = dynamic_cast<TextToolHandler*>(m_context.toolHandler.get()))
        text->setListener(m_toolListener);
}

// The text tool supplies both values; another tool lends only its colour with size 16, and with no
// tool the field is red at 16.
AnnotationTextInputStyle AnnotationTextEditing::inputStyle() const
{
    const std::shared_ptr<AnnotationToolHandler>& tool = m_context.toolHandler;
    if (const auto* text = dynamic_cast<const TextToolHandler*>(tool.get()))
        return {text->color(), text->fontSize()};
    if (tool)
        return {tool->color(), 16};
    return {AnnotationColorPreset(AnnotationColorPreset::red).color(), 16};
}

// Walks from the front of the stack to the back, skipping hidden shapes. Texts are tested by their
// enlarged box: with a left edge at x 100, a point at 93 can still hit and one at 91 cannot. A
// missed text lets the search go on to what lies beneath.
std::shared_ptr<TextAnnotation> AnnotationTextEditing::textAt(const QPointF& point) const
{
    const AnnotationList& annotations = m_context.document.annotations;
    for (auto it = annotations.crbegin(); it != annotations.crend(); ++it) {
        if ((*it)->isHidden())
            continue;
        if (auto text = std::dynamic_pointer_cast<TextAnnotation>(*it)) {
            if (containsHalfOpen(insetOrNull(AnnotationGeometry::textBounds(*text), -kTextHitMargin, -kTextHitMargin), point))
                return text;
            continue;
        }
        // A shape above the text covers it.
        if ((*it)->contains(point))
            return nullptr;
    }
    return nullptr;
}

bool AnnotationTextEditing::beginEditingAt(const QPointF& point)
{
    const std::shared_ptr<TextAnnotation> text = textAt(point);
    if (!text)
        return false;
    beginEditing(text, point);
    return true;
}

bool AnnotationTextEditing::beginEditingSelected()
{
    const AnnotationDocument& document = m_context.document;
    if (document.selectedIDs.size() != 1)
        return false;
    auto text = std::dynamic_pointer_cast<TextAnnotation>(
        Resolver::annotationWithID(*document.selectedIDs.cbegin(), document.annotations));
    if (!text || text->isHidden())
        return false;
    // Content of a field that is still open is applied before the next one takes over, since
    // beginEditing() does not do this itself.
    commitPending();
    // There is no pointer position here, so the caret point is left unset.
    beginEditing(text, std::nullopt);
    return true;
}

void AnnotationTextEditing::beginEditing(const std::shared_ptr<TextAnnotation>& text, std::optional<QPointF> caretPoint)
{
    // The selection is changed and announced before the field opens. This happens even without
    // effects, in which case the text is selected but no field appears.
    m_context.setSelection({text->id()});
    m_context.notifySelectionChanged();
    if (m_context.effects)
        m_context.effects->beginTextEditing({QPointF(), text, caretPoint});
    m_context.notifyHistoryChanged();
    m_context.redrawAll();
}

void AnnotationTextEditing::requestNewText(const QPointF& point)
{
    // Shared ownership keeps the handler alive if the user switches tools while typing. When the
    // current tool is not a text tool this clears any earlier one, and apply() falls back to the
    // current tool.
    m_pendingTextTool = dynamic_cast<TextToolHandler*>(m_context.toolHandler.get()) ? m_context.toolHandler : nullptr;
    if (m_context.effects)
        m_context.effects->showTextField(point);
    m_context.notifyHistoryChanged();
}

AnnotationTextCommitOutcome AnnotationTextEditing::commitPending()
{
    if (!m_context.effects)
        return AnnotationTextCommitOutcome::notEditing();
    // Nothing pending means an early return that leaves the remembered tool alone, so a field
    // requested earlier can still use it.
    const std::optional<AnnotationTextCommit> commit = m_context.effects->takePendingTextCommit();
    if (!commit)
        return AnnotationTextCommitOutcome::notEditing();
    const AnnotationTextCommitOutcome outcome = apply(*commit);
    m_context.notifyHistoryChanged();
    // Released only after apply(), which may need this tool to build the new text.
    m_pendingTextTool.reset();
    return outcome;
}

AnnotationTextCommitOutcome AnnotationTextEditing::apply(const AnnotationTextCommit& commit)
{
    const bool blank = commit.text.trimmed().isEmpty();
    if (commit.editingAnnotationID) {
        // If the id no longer names a text, control falls through and the content is treated as a
        // new text at the commit's position.
        if (auto existing = std::dynamic_pointer_cast<TextAnnotation>(
                Resolver::annotationWithID(*commit.editingAnnotationID, m_context.document.annotations)))
            return applyToExisting(existing, commit.text);
    }
    if (blank)
        return AnnotationTextCommitOutcome::discardedEmpty();
    const TextToolHandler* tool = dynamic_cast<const TextToolHandler*>(m_pendingTextTool.get());
    // The remembered tool comes first, so the new text takes the style of the tool that opened the
    // field. With no text tool in either place the content is discarded.
    if (!tool)
        tool = dynamic_cast<const TextToolHandler*>(m_context.toolHandler.get());
    if (!tool)
        return AnnotationTextCommitOutcome::discardedEmpty();
    const std::shared_ptr<TextAnnotation> created = tool->submitText(commit.text, commit.position, std::nullopt);
    if (!created)
        return AnnotationTextCommitOutcome::discardedEmpty();
    // Appended before it is selected, so the selection never names a shape the document lacks.
    m_context.appendAnnotationRecordingUndo(created);
    m_context.setSelection({created->id()});
    m_context.notifySelectionChanged();
    return AnnotationTextCommitOutcome::committed(created->id());
}

AnnotationTextCommitOutcome AnnotationTextEditing::applyToExisting(const std::shared_ptr<TextAnnotation>& existing,
                                                                   const QString& text)
{
    // Blank content, including only whitespace, removes the text with an undo record. The
    // selection notice is sent only if the text was actually selected.
    if (text.trimmed().isEmpty()) {
        m_context.removeAnnotationsRecordingUndo({existing->id()});
        if (m_context.document.selectedIDs.remove(existing->id())) {
            m_context.numberEditBuffer.reset();
            m_context.notifySelectionChanged();
        }
        return AnnotationTextCommitOutcome::removed();
    }
    // The state must be captured before setText() and setPosition(), because diff() compares the
    // shape against it below.
    const AnnotationEditingContext::Baseline before{{existing, AnnotationStateCapture::capture(*existing)}};
    // The field grew downwards from the box's top while it was edited: the box keeps its top, so the text stays
    // where the field showed it.
    const double oldHeight = AnnotationGeometry::textBounds(*existing).height();
    existing->setText(text);
    const double newHeight = AnnotationGeometry::textBounds(*existing).height();
    // A box growing from 20 to 44 adds 24 to y, and shrinking back takes 24 away. Equal heights
    // leave the position untouched.
    if (newHeight != oldHeight)
        existing->setPosition(existing->position() + QPointF(0, newHeight - oldHeight));
    const QList<AnnotationModification> changes = AnnotationDocument::diff(before);
    // Closing a field without changing anything yields an empty diff and so adds no undo step.
    // Text and position changes share one record.
    if (!changes.isEmpty())
        m_context.document.editLog.record(AnnotationEdit::Modify{changes});
    m_context.notifyHistoryChanged();
    m_context.setSelection({existing->id()});
    m_context.notifySelectionChanged();
    return AnnotationTextCommitOutcome::committed(existing->id());
}
