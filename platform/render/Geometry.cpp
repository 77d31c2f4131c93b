/*
 * Implements rectangle overlap and affine transforms. Points act as row vectors, so in a product
 * the left transform applies first, and composing and taking apart a transform both rely on that
 * order.
 */
#include "platform/render/Geometry.h"

#include <algorithm>

namespace platform {

// The comparisons are strict: rectangles that merely share an edge do not intersect.
bool Rect::intersects(const Rect& o) const {
  return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
}

Rect Rect::intersection(const Rect& o) const {
  if (!intersects(o)) return {};
  double x0 = std::max(minX(), o.minX());
  double y0 = std::max(minY(), o.minY());
  return {x0, y0, std::min(maxX(), o.maxX()) - x0, std::min(maxY(), o.maxY()) - y0};
}

// Insets larger than the rectangle give a negative size, which isEmpty reports as empty.
Rect Rect::inset(const EdgeInsets& e) const {
  return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
}

Transform Transform::rotation(double radians) {
  double cs = std::cos(radians);
  double sn = std::sin(radians);
  return {cs, sn, -sn, cs, 0, 0};
}

Transform Transform::concat(const Transform& t) const {
  return {a * t.a + b * t.c,         a * t.b + b * t.d,         c * t.a + d * t.c,
          c * t.b + d * t.d,         tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

Transform Transform::inverted() const {
  double det = a * d - b * c;
  // A zero determinant has no inverse; the transform comes back unchanged instead of dividing by
  // zero.
  if (det == 0) return *this;
  return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rect Transform::apply(const Rect& r) const {
  // All four corners are needed, since after a rotation any of them may be the extreme one.
  Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
  double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Point& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The determinant carries the sign, so a mirrored transform gets a negative scaleY while scaleX is
// never negative. For scale(-1, 1) the parts are 1, -1 and a half turn, which compose to the same
// matrix.
double Transform::scaleY() const {
  double sx = scaleX();
  return sx == 0 ? std::hypot(c, d) : (a * d - b * c) / sx;
}

Transform Transform::compose(double sx, double sy, double radians, double x, double y) {
  return scale(sx, sy).concat(rotation(radians)).concat(translation(x, y));
}

}  // namespace platform
