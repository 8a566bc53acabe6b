#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <variant>

// A colour of a background fill: sRGB components in 0...1.
struct AnnotationBackgroundColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const AnnotationBackgroundColor&) const = default;
};

// A picture chosen for an image fill. Pictures are compared by the identity of the shared image object, never by
// their pixels or name.
struct AnnotationBackgroundImage
{
    std::shared_ptr<const QImage> image;
    QString name;
    bool operator==(const AnnotationBackgroundImage& other) const { return image == other.image; }
};

// The rendered drop shadow of a framed picture and how far it reaches beyond the picture on every side.
struct AnnotationBackgroundShadow
{
    QImage image;
    double reach = 0;
};

namespace AnnotationBackgroundFills {
struct Solid
{
    AnnotationBackgroundColor color;
    bool operator==(const Solid&) const = default;
};
// From the frame's top-left corner (start) to its bottom-right corner (end).
struct Gradient
{
    AnnotationBackgroundColor start;
    AnnotationBackgroundColor end;
    bool operator==(const Gradient&) const = default;
};
struct Image
{
    AnnotationBackgroundImage image;
    bool operator==(const Image&) const = default;
};
// A blurred copy of the screenshot itself; amounts above 1 blur like 1.
struct Blur
{
    double amount = 0;
    bool operator==(const Blur&) const = default;
};
}  // namespace AnnotationBackgroundFills

using AnnotationBackgroundFill = std::variant<AnnotationBackgroundFills::Solid, AnnotationBackgroundFills::Gradient,
                                              AnnotationBackgroundFills::Image, AnnotationBackgroundFills::Blur>;

// The frame an exported image can be put on: fill, padding and corner radius in canvas points, shadow strength.
struct AnnotationBackgroundStyle
{
    AnnotationBackgroundFill fill;
    double padding = 0;
    double cornerRadius = 0;
    double shadow = 0;

    bool operator==(const AnnotationBackgroundStyle&) const = default;

    // The style used when the background is first turned on.
    static AnnotationBackgroundStyle defaultStyle();

    // What the editor's controls offer.
    static constexpr double maximumPadding = 240;
    static constexpr double maximumCornerRadius = 64;
};
