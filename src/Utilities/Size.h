#pragma once

// A size of doubles; may be negative where a rectangle's direction matters.
struct Size
{
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}

    static constexpr Size zero() { return {}; }
    constexpr bool operator==(const Size&) const = default;
};
