#pragma once

#include <cmath>

// A point of doubles; y up or down is the caller's coordinate space.
struct Point
{
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double px, double py) : x(px), y(py) {}

    static constexpr Point zero() { return {}; }

    constexpr Point operator+(const Point& other) const { return {x + other.x, y + other.y}; }
    constexpr Point operator-(const Point& other) const { return {x - other.x, y - other.y}; }
    constexpr Point operator*(double factor) const { return {x * factor, y * factor}; }
    constexpr bool operator==(const Point&) const = default;

    double distanceTo(const Point& other) const { return std::hypot(x - other.x, y - other.y); }
};
