// Point arithmetic.
#include "platform/geom/Point.h"

#include <cmath>

namespace platform {

// Computes vector lengths, distances and points on a line or circle, in doubles.
double Point::length() const {
    return std::sqrt(x * x + y * y);
}

void Point::normalize(double thickness) {
    const double len = length();
    // Dividing by a zero length would turn both coordinates into NaN.
    if (len == 0) {
        return;
    }
    x = x / len * thickness;
    y = y / len * thickness;
}

double Point::distance(const Point& a, const Point& b) {
    return a.subtract(b).length();
}

Point Point::interpolate(const Point& a, const Point& b, double f) {
    return {b.x + (a.x - b.x) * f, b.y + (a.y - b.y) * f};
}

Point Point::polar(double length, double angle) {
    return {length * std::cos(angle), length * std::sin(angle)};
}

} // namespace platform
