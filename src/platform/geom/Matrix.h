// A 2D affine transform, mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
//
// Angles are in radians and turn clockwise on screen (y grows downwards).
#pragma once

#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

struct Matrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    Matrix() = default;
    Matrix(double ma, double mb, double mc, double md, double mtx, double mty)
        : a(ma), b(mb), c(mc), d(md), tx(mtx), ty(mty) {}

    void identity() { *this = Matrix(); }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

    // Appends `m`: the result applies this transform first, then `m`.
    void concat(const Matrix& m);
    // Replaces this by its inverse; a singular matrix becomes the zero-scale matrix that maps
    // everything to its translation-free origin (it has no inverse, and nothing is safer).
    void invert();
    Matrix inverted() const {
        Matrix m = *this;
        m.invert();
        return m;
    }
    double determinant() const { return a * d - b * c; }

    Point transformPoint(const Point& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // Without the translation.
    Point deltaTransformPoint(const Point& p) const {
        return {a * p.x + c * p.y, b * p.x + d * p.y};
    }
    // The bounding box of the transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const;

    // Scale, then rotate, then translate, replacing the current values.
    void createBox(double scaleX, double scaleY, double rotation = 0, double tx = 0, double ty = 0);
    // The box a gradient of `width` x `height` at (tx, ty) spans: the gradient's unit square of
    // 1638.4 units scaled to the box, turned by `rotation` about the box centre.
    void createGradientBox(double width, double height, double rotation = 0, double tx = 0,
                           double ty = 0);
    // Each appends its transform after the current one.
    void rotate(double angle);
    void scale(double sx, double sy);
    void translate(double dx, double dy);

    bool operator==(const Matrix& m) const {
        return a == m.a && b == m.b && c == m.c && d == m.d && tx == m.tx && ty == m.ty;
    }

    // `first` then `second`, as a new matrix.
    static Matrix product(const Matrix& first, const Matrix& second) {
        Matrix m = first;
        m.concat(second);
        return m;
    }
    // The size of the gradient square in gradient space.
    static constexpr double GRADIENT_SQUARE = 1638.4;
};

} // namespace platform
