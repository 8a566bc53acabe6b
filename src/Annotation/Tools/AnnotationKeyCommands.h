#pragma once

#include <QString>
#include <Qt>

#include <optional>

// How the canvas reads keys: modifier sets, the key's character without modifiers, and which keys are the edit
// commands. Ctrl stands for the command key, Alt for option and Meta for control.
namespace AnnotationKeyCommands {

enum class Equivalent { undo, redo, duplicate };
enum class Zoom { in, out, actualSize };

// The key's character as typed without modifiers, lower-cased for letters; else the event's text.
QString charactersIgnoringModifiers(int key, const QString& text);
// Ctrl, Alt and Meta keep digits and tool letters from counting; Shift and the keypad flag do not.
bool hasBlockingModifier(Qt::KeyboardModifiers modifiers);
// A key press of a modifier alone, which must neither act nor end a digit run.
bool isModifierKey(int key);

// Ctrl+Z, Ctrl+Shift+Z, Ctrl+D, each with exactly those modifiers.
std::optional<Equivalent> equivalent(int key, Qt::KeyboardModifiers modifiers, const QString& text);
// Ctrl with "=" or "+" (Shift allowed for "+", which needs it on most layouts), "-" and "0"; no keypad.
std::optional<Zoom> zoom(int key, Qt::KeyboardModifiers modifiers, const QString& text);

inline bool isReturn(int key) { return key == Qt::Key_Return; }
bool isKeypadEnter(int key, Qt::KeyboardModifiers modifiers);
inline bool isEscape(int key) { return key == Qt::Key_Escape; }
inline bool isDelete(int key) { return key == Qt::Key_Backspace || key == Qt::Key_Delete; }

}  // namespace AnnotationKeyCommands
