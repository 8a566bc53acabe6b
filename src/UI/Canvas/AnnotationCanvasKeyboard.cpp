/*
 * Offers a key press to one possible use after another until one takes it. Suspension and modifier
 * keys come first, then the edit commands; after that a crop has its own short list, and otherwise
 * digits, zoom, tool letters and the selection keys follow in that order. A true result ends the
 * search, a false one lets the key go on to the widget. The number edit buffer lives in the
 * orchestrator and is cleared by a zoom, a tool choice or a press that nothing used.
 */
#include "UI/Canvas/AnnotationCanvasKeyboard.h"

#include "Annotation/Editing/AnnotationNumberEditing.h"
#include "Annotation/Tools/AnnotationInteractionOrchestrator.h"

// Looks at the key alone, not at the canvas's state: undo is claimed even when there is nothing to
// undo.
bool AnnotationCanvasKeyboard::claims(const Key& key)
{
    return AnnotationKeyCommands::equivalent(key.key, key.modifiers, key.text)
        || AnnotationKeyCommands::zoom(key.key, key.modifiers, key.text);
}

bool AnnotationCanvasKeyboard::command(const Key& key, const State& state)
{
    if (state.suspended || state.textFieldOpen || state.cropping)
        return false;
    const std::optional<AnnotationKeyCommands::Equivalent> equivalent =
        AnnotationKeyCommands::equivalent(key.key, key.modifiers, key.text);
    if (!equivalent)
        return false;
    const AnnotationEditLog& log = m_orchestrator.document().editLog;
    switch (*equivalent) {
    case AnnotationKeyCommands::Equivalent::undo:
        // False when there is nothing to undo, so press() goes on trying the key.
        return log.canUndo() && m_orchestrator.undo();
    case AnnotationKeyCommands::Equivalent::redo:
        return log.canRedo() && m_orchestrator.redo();
    case AnnotationKeyCommands::Equivalent::duplicate:
        return m_orchestrator.duplicateSelection();
    }
    return false;
}

bool AnnotationCanvasKeyboard::zoom(const Key& key)
{
    const std::optional<AnnotationKeyCommands::Zoom> zoom = AnnotationKeyCommands::zoom(key.key, key.modifiers, key.text);
    if (!zoom)
        return false;
    m_actions.zoom(*zoom);
    return true;
}

bool AnnotationCanvasKeyboard::cropKey(const Key& key)
{
    // Tried first, so zooming keeps working during a crop.
    if (zoom(key))
        return true;
    if (AnnotationKeyCommands::isReturn(key.key) || AnnotationKeyCommands::isKeypadEnter(key.key, key.modifiers)) {
        m_actions.applyCrop();
        return true;
    }
    if (AnnotationKeyCommands::isEscape(key.key)) {
        m_actions.cancelCrop();
        return true;
    }
    return false;
}

bool AnnotationCanvasKeyboard::press(const Key& key, const State& state)
{
    // An export swallows the press: it counts as used, though nothing is done.
    if (state.suspended)
        return true;
    if (AnnotationKeyCommands::isModifierKey(key.key)) {
        // Either key alone turns copying on. The press is still reported as unused, so the widget
        // sees the modifier too.
        if ((key.key == Qt::Key_Alt || key.key == Qt::Key_Control) && !state.cropping) {
            m_orchestrator.optionKeyChanged(true);
            m_actions.refreshPointer();
        }
        return false;
    }
    if (command(key, state))
        return true;
    // Nothing below is reached during a crop, so digits, tool letters and Delete cannot touch the
    // shapes.
    if (state.cropping)
        return cropKey(key);
    const bool blocked = AnnotationKeyCommands::hasBlockingModifier(key.modifiers);
    const QString characters = AnnotationKeyCommands::charactersIgnoringModifiers(key.key, key.text);
    if (!blocked) {
        // A digit that the orchestrator declines is still tried as a zoom key and a tool
        // character.
        if (const std::optional<QString> digit = AnnotationNumberEditing::digitString(characters);
            digit && m_orchestrator.handleDigit(*digit, key.timestamp))
            return true;
    }
    if (zoom(key)) {
        m_orchestrator.clearNumberEditBuffer();
        return true;
    }
    if (!blocked && !characters.isEmpty()) {
        if (const std::optional<AnnotationToolType> tool = AnnotationToolType::fromKeyboardCharacter(characters.at(0).toLower())) {
            m_actions.chooseTool(*tool);
            m_orchestrator.clearNumberEditBuffer();
            return true;
        }
    }
    // These keys count as used only when the orchestrator acted: Escape with nothing to deselect
    // falls through to the widget.
    if (AnnotationKeyCommands::isEscape(key.key) && m_orchestrator.deselect())
        return true;
    if (AnnotationKeyCommands::isReturn(key.key) && m_orchestrator.beginEditingSelectedText())
        return true;
    if (AnnotationKeyCommands::isDelete(key.key) && m_orchestrator.deleteSelection())
        return true;
    m_orchestrator.clearNumberEditBuffer();
    return false;
}

void AnnotationCanvasKeyboard::release(const Key& key, const State& state)
{
    if ((key.key != Qt::Key_Alt && key.key != Qt::Key_Control) || state.suspended || state.cropping)
        return;
    // The other of the two may still be held.
    const Qt::KeyboardModifiers released = key.key == Qt::Key_Alt ? Qt::AltModifier : Qt::ControlModifier;
    // Taking out the released key's flag gives the right answer whether or not the event still
    // reports it. Letting go of Alt while Ctrl is held keeps copying on; without Ctrl it goes off.
    m_orchestrator.optionKeyChanged(copiesOnDrag(key.modifiers & ~released));
    m_actions.refreshPointer();
}
