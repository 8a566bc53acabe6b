#pragma once

#include <QCoroTask>

#include <functional>

// The five buttons of a recording's thumbnail. The presenter only calls them.
struct VideoThumbnailActions
{
    // True when a program took the movie; the thumbnail stays when none did.
    std::function<QCoro::Task<bool>()> onPlay;
    std::function<void()> onEdit;
    std::function<void()> onReveal;
    std::function<void()> onSaveAs;
    std::function<void()> onDismiss;
};
