#pragma once
// Plane geometry in points (double precision), y pointing down as on the screen.
#include <cmath>

namespace platform {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
  Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
  Point origin;
  Size size;
  Rect() = default;
  Rect(Point o, Size s) : origin(o), size(s) {}
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  friend bool operator==(const Rect&, const Rect&) = default;

  double minX() const { return std::fmin(origin.x, origin.x + size.width); }
  double minY() const { return std::fmin(origin.y, origin.y + size.height); }
  double maxX() const { return std::fmax(origin.x, origin.x + size.width); }
  double maxY() const { return std::fmax(origin.y, origin.y + size.height); }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  Point center() const { return {midX(), midY()}; }
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  // Half-open on the far edges, as touches are tested.
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  bool intersects(const Rect& o) const;
  Rect intersection(const Rect& o) const;
  Rect inset(const EdgeInsets& e) const;
  Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
};

// An affine transform: x' = a x + c y + tx, y' = b x + d y + ty. A positive rotation turns
// clockwise on the screen.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  friend bool operator==(const Transform&, const Transform&) = default;

  static Transform identity() { return {}; }
  static Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform rotation(double radians);

  bool isIdentity() const { return *this == Transform{}; }
  // This transform followed by `then`.
  Transform concat(const Transform& then) const;
  Transform translatedBy(double x, double y) const { return translation(x, y).concat(*this); }
  Transform scaledBy(double sx, double sy) const { return scale(sx, sy).concat(*this); }
  Transform rotatedBy(double radians) const { return rotation(radians).concat(*this); }
  Transform inverted() const;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The bounding box of the transformed rectangle.
  Rect apply(const Rect& r) const;

  // Components of a transform without shear: scale, then rotation, then translation.
  double rotationAngle() const { return std::atan2(b, a); }
  double scaleX() const { return std::hypot(a, b); }
  double scaleY() const;
  static Transform compose(double sx, double sy, double radians, double x, double y);
};

}  // namespace platform
