#pragma once

#include <QFuture>
#include <QImage>
#include <QList>
#include <QRectF>

// Finds the text lines of an image for the highlighter, off the GUI thread. The result holds the line rects in
// unit image coordinates (origin at the top left, y down); a failed recognition finishes with an exception or as
// cancelled. Injected into the canvas so tests can stand in for the text recognition.
class HighlighterTextLineRecognizing
{
public:
    virtual ~HighlighterTextLineRecognizing() = default;
    virtual QFuture<QList<QRectF>> recognizeLineRects(const QImage& image) = 0;
};
