#pragma once

#include "Utilities/Point.h"
#include "Utilities/Size.h"

#include <QRectF>

// A rectangle of doubles with CoreGraphics' rules: sizes may be negative and every query works on the
// standardized rectangle; contains() is half-open; a disjoint intersection is the null rectangle; integral()
// rounds outwards.
struct Rect
{
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point at, Size extent) : origin(at), size(extent) {}
    constexpr Rect(double x, double y, double width, double height) : origin(x, y), size(width, height) {}

    static Rect null();
    static constexpr Rect zero() { return {}; }
    static Rect infinite();

    bool operator==(const Rect& other) const;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const;   // absolute value of the stored width
    double height() const;  // absolute value of the stored height
    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    Point center() const { return {midX(), midY()}; }

    bool isNull() const;
    bool isEmpty() const;
    bool isInfinite() const;

    Rect standardized() const;
    Rect integral() const;
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;
    Rect intersection(const Rect& other) const;
    Rect united(const Rect& other) const;
    bool intersects(const Rect& other) const;
    bool contains(const Point& point) const;
    bool contains(const Rect& other) const;

    // The smallest whole-pixel rectangle holding this one.
    QRect toQRect() const
    {
        const Rect r = integral();
        return QRect(int(r.minX()), int(r.minY()), int(r.width()), int(r.height()));
    }
    QRectF toQRectF() const { return standardized().isNull() ? QRectF() : QRectF(minX(), minY(), width(), height()); }
    static Rect fromQRectF(const QRectF& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
};
