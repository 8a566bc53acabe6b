#pragma once

#include <QSizeF>
#include <QString>

// The editor's window as its controller arranges and closes it.
class VideoEditorWindowing
{
public:
    virtual ~VideoEditorWindowing() = default;

    // Sizes the content, sets the minimum size and the title, and centres the window on its screen.
    virtual void configure(const QSizeF& contentSize, const QSizeF& minimumSize, const QString& title) = 0;
    // Closes the window as its close button would; the controller is asked (windowShouldClose) first.
    virtual void performClose() = 0;
};
