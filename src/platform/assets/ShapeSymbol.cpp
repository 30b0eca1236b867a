// Vector art instances: the drawing is built once and copied into each new Shape.
#include "platform/assets/ShapeSymbol.h"

#include "platform/display/Shape.h"

#include <cmath>

namespace platform {

// Holds a list of drawing commands and replays them into a Graphics. draw() does the replay and
// can serve any target, while build() runs it once into a cached prototype and copies that into
// each new Shape. draw() takes numbers, colours and alphas by position without checking them, so
// it relies on the counts SymbolReader::readShape() enforces when it makes the commands.
ShapeSymbol::ShapeSymbol(std::string name, std::vector<DrawCommand> commands)
    : Symbol(std::move(name), Kind::Shape), commands_(std::move(commands)) {}

// Defined here because the header only forward declares Graphics, and deleting the unique_ptr's
// object needs the full type.
ShapeSymbol::~ShapeSymbol() = default;

void ShapeSymbol::draw(Graphics& g) const {
    using Op = DrawCommand::Op;
    for (const DrawCommand& c : commands_) {
        const auto& n = c.n;
        switch (c.op) {
        case Op::Fill:
            g.beginFill(c.colours[0], c.alphas[0]);
            break;
        case Op::LinearGradient: {
            // The ramp spans the box along the angle (0: left to right, 90: top to bottom),
            // whatever the box's proportions.
            const double angle = n[0] * M_PI / 180.0;
            const double w = n[3], h = n[4];
            // The size of the box as seen along the turned axis. For a box 100 wide and 50 high,
            // angle 0 gives along 100 and across 50, angle 90 swaps them, and angle 45 gives about
            // 106 for both.
            const double along = std::abs(w * std::cos(angle)) + std::abs(h * std::sin(angle));
            const double across = std::abs(w * std::sin(angle)) + std::abs(h * std::cos(angle));
            constexpr double SQUARE = 1638.4; // the gradient's own square, in its units
            Matrix m;
            m.createBox(along / SQUARE, across / SQUARE, angle, n[1] + w / 2, n[2] + h / 2);
            g.beginGradientFill(GradientType::Linear, c.colours, c.alphas, c.ratios, &m);
            break;
        }
        case Op::RadialGradient: {
            Matrix m;
            m.createGradientBox(n[2], n[3], 0, n[0], n[1]);
            g.beginGradientFill(GradientType::Radial, c.colours, c.alphas, c.ratios, &m);
            break;
        }
        case Op::Line:
            g.lineStyle(n[0], c.colours[0], c.alphas[0]);
            break;
        case Op::NoLine:
            g.lineStyle();
            break;
        case Op::MoveTo:
            g.moveTo(n[0], n[1]);
            break;
        case Op::LineTo:
            g.lineTo(n[0], n[1]);
            break;
        case Op::CurveTo:
            g.curveTo(n[0], n[1], n[2], n[3]);
            break;
        case Op::Rect:
            g.drawRect(n[0], n[1], n[2], n[3]);
            break;
        case Op::RoundRect:
            g.drawRoundRect(n[0], n[1], n[2], n[3], n[4]);
            break;
        case Op::Circle:
            g.drawCircle(n[0], n[1], n[2]);
            break;
        case Op::Ellipse:
            g.drawEllipse(n[0], n[1], n[2], n[3]);
            break;
        case Op::Poly:
            g.moveTo(n[0], n[1]);
            // Starts at the second point, as the first was the moveTo. Six numbers draw two lines
            // here, and the line after the loop closes the triangle.
            for (size_t i = 2; i + 1 < n.size(); i += 2) {
                g.lineTo(n[i], n[i + 1]);
            }
            g.lineTo(n[0], n[1]);
            break;
        case Op::End:
            g.endFill();
            break;
        }
    }
}

std::shared_ptr<DisplayObject> ShapeSymbol::build(AssetLibrary&) const {
    // Filled on the first build and kept, which is why the field is mutable in a const method.
    if (!prototype) {
        prototype = std::make_unique<Graphics>();
        draw(*prototype);
    }
    auto shape = make<Shape>();
    shape->graphics().copyFrom(*prototype);
    return shape;
}

} // namespace platform
