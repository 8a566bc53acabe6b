#pragma once

#include <QImage>

// What the buttons of one Quick Access thumbnail do with its full image; one implementation per kind of capture
// (a fresh one, or an item already in history). The thumbnail holds only its display image: the presenter reads
// the full one when a button is pressed and hands it over. Main thread.
class ThumbnailActions
{
public:
    virtual ~ThumbnailActions() = default;
    virtual void copy(const QImage& image) = 0;
    virtual void save(const QImage& image) = 0;
    virtual void annotate(const QImage& image) = 0;
    virtual void recognizeText(const QImage& image) = 0;
};
