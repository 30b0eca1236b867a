// A 2D point (or vector) in some display object's coordinate space.
#pragma once

namespace platform {

struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    Point(double px, double py) : x(px), y(py) {}

    double length() const;
    Point add(const Point& other) const { return {x + other.x, y + other.y}; }
    Point subtract(const Point& other) const { return {x - other.x, y - other.y}; }
    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    // Scales the vector to `thickness` length; a zero vector stays zero.
    void normalize(double thickness);
    bool equals(const Point& other) const { return x == other.x && y == other.y; }
    bool operator==(const Point& other) const { return equals(other); }

    static double distance(const Point& a, const Point& b);
    // The point at fraction f of the way from b to a (f = 1 gives a, as the runtime does).
    static Point interpolate(const Point& a, const Point& b, double f);
    // A point from polar coordinates, angle in radians.
    static Point polar(double length, double angle);
};

} // namespace platform
