#pragma once

// The editors that open the sessions the application state keeps waiting: the image to annotate and the movies
// to edit.
class StateEditorWindows
{
public:
    virtual ~StateEditorWindows() = default;

    virtual void showAnnotationEditor() = 0;
    virtual void showVideoEditor() = 0;
};
