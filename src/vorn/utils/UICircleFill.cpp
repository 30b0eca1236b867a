// The pie: the quarter points the sweep has passed, the point on the circle, the centre.
#include "vorn/utils/UICircleFill.h"

#include "platform/display/Graphics.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace vorn::utils {

// Turns a percentage into a sweep angle and fills one closed polygon for it. The branches list the
// quarter points already passed, then the end point on the circle and the centre; the shared tail
// draws them. Quarter points are joined by straight lines, so the outline is not a true arc.
void UICircleFill::draw(platform::Graphics& destination, std::uint32_t colour, double percentFill,
                        double radius) {
    const double r = radius;
    std::vector<std::pair<double, double>> points;
    if (percentFill >= 100) {
        points = {{0, -r}, {r, 0}, {0, r}, {-r, 0}};
    } else {
        const double a = 360 * percentFill / 100;
        const double toRad = std::numbers::pi / 180;
        // Written as a negation so that NaN also leaves without drawing.
        if (!(a > 0)) {
            return;
        }
        // b is the angle past the last quarter point: 87.5 % gives a = 315 and b = 45 degrees,
        // ending near (-0.71r, -0.71r). The strict bounds leave exactly 270 to the next branch,
        // where the end point itself falls on (-r, 0).
        if (a > 270) {
            const double b = (a - 270) * toRad;
            points = {{0, -r}, {r, 0}, {0, r}, {-r, 0}, {-std::cos(b) * r, -std::sin(b) * r},
                      {0, 0}};
        } else if (a > 180) {
            const double b = (a - 180) * toRad;
            points = {{0, -r}, {r, 0}, {0, r}, {-std::sin(b) * r, std::cos(b) * r}, {0, 0}};
        } else if (a > 90) {
            const double b = (a - 90) * toRad;
            points = {{0, -r}, {r, 0}, {std::cos(b) * r, std::sin(b) * r}, {0, 0}};
        } else {
            const double b = a * toRad;
            points = {{0, -r}, {std::sin(b) * r, -std::cos(b) * r}, {0, 0}};
        }
    }
    destination.lineStyle();
    destination.beginFill(colour, 1);
    destination.moveTo(points[0].first, points[0].second);
    for (std::size_t i = 1; i < points.size(); ++i) {
        destination.lineTo(points[i].first, points[i].second);
    }
    destination.lineTo(points[0].first, points[0].second);
    destination.endFill();
}

} // namespace vorn::utils
