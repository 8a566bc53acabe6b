#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <vector>

// How one of our notices looks on screen, to tell whether a picture of the screen shows it: a desktop that asks the
// person before its screenshot takes the picture once they have answered, maybe with our notice still up, maybe
// not. Its pixels are compared at a few dozen points of its inside (its text among them; the rounded ends, which
// blend with what lies under them, left out), each within a small tolerance, so that a compositor's rounding does
// not hide it. The picture is searched everywhere: only the compositor knows where it put the notice.
class NoticeLook
{
public:
    NoticeLook() = default;
    // `image` is the notice as painted, in the device pixels the screen shows it at; its ends are `endWidth` wide.
    NoticeLook(const QImage& image, int endWidth);

    bool isEmpty() const { return m_points.empty(); }
    // Whether `picture` shows the notice somewhere, whole.
    bool appearsIn(const QImage& picture) const;

private:
    struct Point
    {
        QPoint offset;
        QRgb colour;
    };

    QSize m_size;
    std::vector<Point> m_points;
};
