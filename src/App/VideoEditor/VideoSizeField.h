#pragma once

#include <QString>

#include <optional>

class VideoEditorSceneController;

// One of the editor's typed size fields, Width or Height. What the person types stays as typed: the size changes
// only when they commit the field (Return, or leaving it), so that "1280" is read as 1280 and not as a width of 1
// whose made-even text the next digit would be typed onto. On commit the other side follows the recording's
// aspect ratio and both fields show the size made even; a text that is no whole number changes nothing and the
// field shows the size again. Main thread only.
class VideoSizeField
{
public:
    enum class Side { width, height };

    VideoSizeField(VideoEditorSceneController& controller, Side side);

    // What the field shows: the typed text while there is one, else the size of the controller's model.
    QString text() const;
    // Typed text waits to be committed.
    bool isEditing() const { return m_draft.has_value(); }
    // The field's whole text after a keystroke.
    void edit(const QString& text);
    // Applies the typed text, if any; true when there was one.
    bool commit();

private:
    VideoEditorSceneController& m_controller;
    Side m_side;
    std::optional<QString> m_draft;
};
