#pragma once

#include <functional>

// The five buttons of a recording's thumbnail. The presenter only calls them.
struct VideoThumbnailActions
{
    std::function<void()> onPlay;
    std::function<void()> onEdit;
    std::function<void()> onReveal;
    std::function<void()> onSaveAs;
    std::function<void()> onDismiss;
};
