/*
 * Measures point distances, inverts affine transforms and maps rectangles through them.
 */
#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

float Point::distance(const Point& o) const {
    return std::hypot(x - o.x, y - o.y);
}

bool AffineTransform::isInvertible() const {
    const float det = a * d - b * c;
    // A determinant that overflowed to infinity or became NaN counts as not invertible too.
    return det != 0.f && std::isfinite(det);
}

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    if (!isInvertible()) {
        // NaN makes every ordered comparison with the result false.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, nan, nan, nan};
    }
    const float inv = 1.f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // With a = d = 2, b = c = 0 and tx = 10, inv is 0.25, so r.a is 0.5 and r.tx is -5.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect AffineTransform::apply(const Rect& r) const {
    const Point p[4] = {
        apply(Point(r.getMinX(), r.getMinY())), apply(Point(r.getMaxX(), r.getMinY())),
        apply(Point(r.getMinX(), r.getMaxY())), apply(Point(r.getMaxX(), r.getMaxY()))};
    // Rotation can make any corner the extreme one, so all four are compared.
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Point& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
