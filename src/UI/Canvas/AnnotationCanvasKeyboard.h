#pragma once

#include "Annotation/Tools/AnnotationKeyCommands.h"
#include "Annotation/Tools/AnnotationToolType.h"

#include <QString>

#include <functional>

class AnnotationInteractionOrchestrator;

// The canvas's keys: undo, redo and duplicate, zoom, digits for number markers, tool letters, Escape, Return and
// Delete for the selection, the copy modifiers, and Return and Escape while cropping. It acts on the orchestrator
// and asks the canvas, through `Actions`, for what the canvas does itself.
class AnnotationCanvasKeyboard
{
public:
    struct Actions
    {
        std::function<void(AnnotationKeyCommands::Zoom)> zoom;
        std::function<void(AnnotationToolType)> chooseTool;
        std::function<void()> applyCrop;
        std::function<void()> cancelCrop;
        std::function<void()> refreshPointer;
    };
    // Where the canvas is.
    struct State
    {
        bool suspended = false;  // an export runs
        bool textFieldOpen = false;
        bool cropping = false;
    };
    struct Key
    {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        double timestamp = 0;  // seconds
    };

    AnnotationCanvasKeyboard(AnnotationInteractionOrchestrator& orchestrator, Actions actions)
        : m_orchestrator(orchestrator), m_actions(std::move(actions))
    {
    }

    // Whether the key is one the canvas claims before any shortcut of its window.
    static bool claims(const Key& key);
    // Undo, redo and duplicate, also for keys pressed elsewhere in the window; true when one acted.
    bool command(const Key& key, const State& state);
    // True when the press was used; else it goes on to the widget.
    bool press(const Key& key, const State& state);
    void release(const Key& key, const State& state);

private:
    bool zoom(const Key& key);
    bool cropKey(const Key& key);

    AnnotationInteractionOrchestrator& m_orchestrator;
    Actions m_actions;
};

// Alt-drag copies the shapes it moves; Ctrl-drag does too, for desktops whose window manager moves windows with
// Alt-drag and never lets the canvas see it.
inline bool copiesOnDrag(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::AltModifier | Qt::ControlModifier);
}
