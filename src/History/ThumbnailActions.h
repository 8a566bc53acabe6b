#pragma once

#include <QImage>

#include <functional>

// What the buttons of one Quick Access thumbnail do with its full image, built by the caller for that capture (a
// fresh one, or an item already in history). The thumbnail holds only its display image: the presenter reads the
// full one when a button is pressed and hands it over.
struct ThumbnailActions
{
    std::function<void(const QImage&)> onCopy;
    std::function<void(const QImage&)> onSave;
    std::function<void(const QImage&)> onAnnotate;
    std::function<void(const QImage&)> onOCR;
};
