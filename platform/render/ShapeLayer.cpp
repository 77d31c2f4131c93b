#include "platform/render/ShapeLayer.h"

#include <cairo.h>

#include <cmath>

#include "platform/render/Drawing.h"

namespace platform {

Path& Path::moveTo(Point p) {
  elements_.push_back({Element::move, {p, {}, {}}});
  return *this;
}

Path& Path::lineTo(Point p) {
  elements_.push_back({Element::line, {p, {}, {}}});
  return *this;
}

Path& Path::curveTo(Point c1, Point c2, Point end) {
  elements_.push_back({Element::curve, {c1, c2, end}});
  return *this;
}

// Arcs become cubic segments of at most a quarter turn each.
Path& Path::addArc(Point c, double r, double start, double end, bool clockwise) {
  double sweep = end - start;
  if (clockwise && sweep < 0) sweep += 2 * M_PI * std::ceil(-sweep / (2 * M_PI));
  if (!clockwise && sweep > 0) sweep -= 2 * M_PI * std::ceil(sweep / (2 * M_PI));
  Point first{c.x + r * std::cos(start), c.y + r * std::sin(start)};
  if (elements_.empty() || elements_.back().kind == Element::close) moveTo(first); else lineTo(first);
  int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / (M_PI / 2))));
  double step = sweep / pieces;
  double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < pieces; ++i) {
    double a0 = start + step * i, a1 = a0 + step;
    Point p0{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
    Point p1{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
    curveTo({p0.x - k * r * std::sin(a0), p0.y + k * r * std::cos(a0)},
            {p1.x + k * r * std::sin(a1), p1.y - k * r * std::cos(a1)}, p1);
  }
  return *this;
}

Path& Path::addRect(const Rect& r) {
  return moveTo({r.minX(), r.minY()}).lineTo({r.maxX(), r.minY()}).lineTo({r.maxX(), r.maxY()}).lineTo({r.minX(), r.maxY()}).close();
}

Path& Path::addRoundedRect(const Rect& r, double radius) {
  double k = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
  if (k <= 0) return addRect(r);
  moveTo({r.minX() + k, r.minY()});
  addArc({r.maxX() - k, r.minY() + k}, k, -M_PI / 2, 0, true);
  addArc({r.maxX() - k, r.maxY() - k}, k, 0, M_PI / 2, true);
  addArc({r.minX() + k, r.maxY() - k}, k, M_PI / 2, M_PI, true);
  addArc({r.minX() + k, r.minY() + k}, k, M_PI, 3 * M_PI / 2, true);
  return close();
}

Path& Path::addEllipse(const Rect& r) {
  const double k = 0.5522847498;
  double cx = r.midX(), cy = r.midY(), rx = r.size.width / 2, ry = r.size.height / 2;
  moveTo({cx + rx, cy});
  curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
  curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
  curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
  curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
  return close();
}

Path& Path::close() {
  elements_.push_back({Element::close, {}});
  return *this;
}

void ShapeLayer::drawContents(cairo_t* cr, const LayerState& state, Seconds time) const {
  Layer::drawContents(cr, state, time);
  if (path_.isEmpty()) return;
  cairo_save(cr);
  cairo_new_path(cr);
  for (const auto& e : path_.elements()) {
    switch (e.kind) {
      case Path::Element::move: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
      case Path::Element::line: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
      case Path::Element::curve:
        cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
        break;
      case Path::Element::close: cairo_close_path(cr); break;
    }
  }
  if (fillColor.isVisible()) {
    setSourceColor(cr, fillColor);
    cairo_fill_preserve(cr);
  }
  if (strokeColor.isVisible() && lineWidth > 0) {
    setSourceColor(cr, strokeColor);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, lineCap == LineCap::round ? CAIRO_LINE_CAP_ROUND
                           : lineCap == LineCap::square ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
    if (!lineDashPattern.empty()) cairo_set_dash(cr, lineDashPattern.data(), int(lineDashPattern.size()), 0);
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
  cairo_restore(cr);
}

}  // namespace platform
