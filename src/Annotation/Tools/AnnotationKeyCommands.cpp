/*
 * Turns a key code, its modifiers and its event text into edit and zoom commands. The two lookups
 * first reduce the key to a plain character, then compare the masked modifiers for equality, so an
 * extra Alt or Meta rejects the match. All functions are stateless and can be called in any order.
 */
#include "Annotation/Tools/AnnotationKeyCommands.h"

namespace AnnotationKeyCommands {

namespace {
// Flags outside this mask, such as a keyboard group switch, are dropped before comparing. The
// keypad flag stays in, so Ctrl with a keypad "+" differs from plain Ctrl and matches nothing.
constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier
    | Qt::MetaModifier | Qt::KeypadModifier;
}

QString charactersIgnoringModifiers(int key, const QString& text)
{
    // Qt's key codes in this range equal the ASCII codes, so Qt::Key_Z (0x5A) gives "z" even while
    // Ctrl turns the event text into a control character.
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(key)).toLower();
    return text;
}

bool hasBlockingModifier(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

std::optional<Equivalent> equivalent(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    const QString character = charactersIgnoringModifiers(key, text);
    const Qt::KeyboardModifiers relevant = modifiers & kCommandModifiers;
    if (relevant == (Qt::ControlModifier | Qt::ShiftModifier) && character == QLatin1String("z"))
        return Equivalent::redo;
    if (relevant == Qt::ControlModifier) {
        if (character == QLatin1String("z"))
            return Equivalent::undo;
        if (character == QLatin1String("d"))
            return Equivalent::duplicate;
    }
    return std::nullopt;
}

std::optional<Zoom> zoom(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    const QString character = charactersIgnoringModifiers(key, text);
    const Qt::KeyboardModifiers relevant = modifiers & kCommandModifiers;
    const bool exactlyControl = relevant == Qt::ControlModifier;
    if (character == QLatin1String("+") && (exactlyControl || relevant == (Qt::ControlModifier | Qt::ShiftModifier)))
        return Zoom::in;
    if (!exactlyControl)
        return std::nullopt;
    if (character == QLatin1String("="))
        return Zoom::in;
    if (character == QLatin1String("-"))
        return Zoom::out;
    if (character == QLatin1String("0"))
        return Zoom::actualSize;
    return std::nullopt;
}

bool isKeypadEnter(int key, Qt::KeyboardModifiers modifiers)
{
    // Qt::Key_Enter counts even without the keypad flag; Qt::Key_Return needs it, which keeps the
    // main Return key out.
    return key == Qt::Key_Enter || (key == Qt::Key_Return && (modifiers & Qt::KeypadModifier));
}

}  // namespace AnnotationKeyCommands
