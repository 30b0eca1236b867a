// Matrix composition and inversion.
#include "platform/geom/Matrix.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Composes, inverts and builds affine matrices, and finds the bounds of a transformed rectangle.
// concat is the core: rotate and scale build a small matrix and append it, so they also turn or
// scale the translation already there. The new values are held in locals until all six are known,
// because each needs old fields; this also lets a matrix be appended to itself.
void Matrix::concat(const Matrix& m) {
    const double na = a * m.a + b * m.c;
    const double nb = a * m.b + b * m.d;
    const double nc = c * m.a + d * m.c;
    const double nd = c * m.b + d * m.d;
    const double ntx = tx * m.a + ty * m.c + m.tx;
    const double nty = tx * m.b + ty * m.d + m.ty;
    a = na;
    b = nb;
    c = nc;
    d = nd;
    tx = ntx;
    ty = nty;
}

// Inverts the 2x2 part first, then sends the negated translation through it. A scale of 2 with tx
// 10 becomes a scale of 0.5 with tx -5.
void Matrix::invert() {
    const double det = determinant();
    // Only an exact zero counts as singular; the finite test also catches NaN and overflow.
    if (det == 0 || !std::isfinite(det)) {
        a = b = c = d = 0;
        tx = -tx;
        ty = -ty;
        return;
    }
    const double na = d / det;
    const double nb = -b / det;
    const double nc = -c / det;
    const double nd = a / det;
    const double ntx = -(na * tx + nc * ty);
    const double nty = -(nb * tx + nd * ty);
    a = na;
    b = nb;
    c = nc;
    d = nd;
    tx = ntx;
    ty = nty;
}

// All four corners are needed, since a turn can make any of them the extreme. A 10 x 20 rectangle
// at the origin, turned a quarter, spans x -20..0 and y 0..10, up to rounding.
Rectangle Matrix::transformRect(const Rectangle& r) const {
    const Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}),
                        transformPoint({r.x, r.bottom()}), transformPoint({r.right(), r.bottom()})};
    double minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void Matrix::createBox(double scaleX, double scaleY, double rotation, double mtx, double mty) {
    const double cs = std::cos(rotation);
    const double sn = std::sin(rotation);
    a = scaleX * cs;
    b = scaleX * sn;
    c = -scaleY * sn;
    d = scaleY * cs;
    tx = mtx;
    ty = mty;
}

void Matrix::createGradientBox(double width, double height, double rotation, double mtx,
                               double mty) {
    // The box's width and height stay on the shape's own axes whatever the turn: a quarter turn
    // runs the gradient down the box's height, not down a column as long as its width.
    const double cs = std::cos(rotation);
    const double sn = std::sin(rotation);
    a = cs * width / GRADIENT_SQUARE;
    b = sn * height / GRADIENT_SQUARE;
    c = -sn * width / GRADIENT_SQUARE;
    d = cs * height / GRADIENT_SQUARE;
    // The gradient square is centred on its origin, so the translation is the box centre. Unturned
    // with width 200, x = 819.2 maps to 100 and lands on mtx + 200, the right edge.
    tx = mtx + width / 2;
    ty = mty + height / 2;
}

void Matrix::rotate(double angle) {
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

void Matrix::scale(double sx, double sy) {
    concat(Matrix(sx, 0, 0, sy, 0, 0));
}

void Matrix::translate(double dx, double dy) {
    tx += dx;
    ty += dy;
}

} // namespace platform
