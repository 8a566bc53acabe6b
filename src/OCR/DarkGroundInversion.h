#pragma once

#include <QImage>

// Turns a page's dark grounds light, with the text on them: a dark sidebar or panel, a badge over a picture, the
// desktop around a window, a dark title bar. Tesseract's layout finds no lines in light text on a dark ground, and
// its models read dark text on a light one.
//
// A ground is found where long dark runs lie side by side in a band thicker than a rule or a frame's edge; it
// reaches as far as its dark pixels join it. The light things it holds that are no larger than
// text (letters, digits, a word whose letters touch) are turned with it; larger light things it holds (a window on
// the desktop, a text field) are kept as they are.
class DarkGroundInversion
{
public:
    // Pixels darker than this (grey, 0...255) are dark.
    static constexpr int darkGround = 100;
    // A light thing a ground holds is text when its box is at most this high and textWidth wide.
    static constexpr int textHeight = 96;
    static constexpr int textWidth = 128;

    // `page` is RGBA8888 or Grayscale8. The page itself (the same cache key) when it has no dark ground, else a
    // Grayscale8 page.
    static QImage inverted(const QImage& page);
};
