#pragma once

#include <functional>

// What the buttons of one Quick Access thumbnail do with its image, built by the caller for that image (a fresh
// capture, or an item already in history). The presenter only calls them.
struct ThumbnailActions
{
    std::function<void()> onCopy;
    std::function<void()> onSave;
    std::function<void()> onAnnotate;
    std::function<void()> onOCR;
};
