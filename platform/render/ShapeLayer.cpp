/*
 * Builds paths as lists of move, line, curve and close elements, and fills and strokes them with
 * cairo. Arcs and rounded corners are reduced to cubic curves when they are added, so drawing and
 * measuring handle just those four kinds. At drawing time each animated property is read through
 * shownNumber or shownColor, which give the value at that time, and the elements are replayed into
 * the cairo path. A partial stroke goes through strokePart, which measures the path and rebuilds
 * the wanted stretch from straight segments.
 */
#include "platform/render/ShapeLayer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Drawing.h"
#include "platform/render/LayerBackings.h"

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
  // Whole turns are added until the sweep has the asked direction: clockwise from 3π/2 to 0 gives
  // -3π/2, one turn is added, and a quarter turn of π/2 remains. A sweep that already runs the
  // right way is kept, even beyond a full turn.
  if (clockwise && sweep < 0) sweep += 2 * M_PI * std::ceil(-sweep / (2 * M_PI));
  if (!clockwise && sweep > 0) sweep -= 2 * M_PI * std::ceil(sweep / (2 * M_PI));
  Point first{c.x + r * std::cos(start), c.y + r * std::sin(start)};
  // After a close the arc starts a subpath of its own instead of being joined by a line.
  if (elements_.empty() || elements_.back().kind == Element::close) moveTo(first); else lineTo(first);
  int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / (M_PI / 2))));
  double step = sweep / pieces;
  // Distance of the control points from the ends, as a fraction of the radius: about 0.5523 for a
  // quarter turn. It is negative for an anticlockwise step, which turns the control points to the
  // other side.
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
  // Half the shorter side is the limit, beyond which opposite corners would overlap: a 100 by 40
  // rectangle with radius 30 gets 20.
  double k = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
  if (k <= 0) return addRect(r);
  moveTo({r.minX() + k, r.minY()});
  // The straight edges come from addArc itself, which draws a line from the current point to the
  // start of each arc.
  addArc({r.maxX() - k, r.minY() + k}, k, -M_PI / 2, 0, true);
  addArc({r.maxX() - k, r.maxY() - k}, k, 0, M_PI / 2, true);
  addArc({r.minX() + k, r.maxY() - k}, k, M_PI / 2, M_PI, true);
  addArc({r.minX() + k, r.minY() + k}, k, M_PI, 3 * M_PI / 2, true);
  return close();
}

Path& Path::addEllipse(const Rect& r) {
  const double k = 0.5522847498;
  double cx = r.midX(), cy = r.midY(), rx = r.size.width / 2, ry = r.size.height / 2;
  // Starts at the rightmost point and runs clockwise on the screen, so stroke fractions count from
  // there; k is the factor addArc computes for a quarter turn.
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

namespace {

// Strokes the part of the current path between the fractions `from` and `to` of its length.
void strokePart(cairo_t* cr, double from, double to) {
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  std::vector<std::vector<Point>> pieces;
  Point start, last;
  for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
    const cairo_path_data_t* d = &flat->data[i];
    if (d->header.type == CAIRO_PATH_MOVE_TO) {
      start = last = Point{d[1].point.x, d[1].point.y};
      pieces.push_back({last});
    } else if (d->header.type == CAIRO_PATH_LINE_TO && !pieces.empty()) {
      last = Point{d[1].point.x, d[1].point.y};
      pieces.back().push_back(last);
    } else if (d->header.type == CAIRO_PATH_CLOSE_PATH && !pieces.empty()) {
      // The closing edge becomes an ordinary segment, so it counts towards the length and can be
      // stroked in part.
      pieces.back().push_back(start);
    }
  }
  cairo_path_destroy(flat);
  double total = 0;
  for (const auto& piece : pieces) {
    for (std::size_t k = 1; k < piece.size(); ++k) total += std::hypot(piece[k].x - piece[k - 1].x, piece[k].y - piece[k - 1].y);
  }
  // Positions along all subpaths laid end to end. With segments of 60 and 40, fractions 0.25 and
  // 0.8 become 25 and 80: the first segment is stroked from 25 to its end, the second for its
  // first 20. When `from` is not below `to`, nothing is stroked.
  double a = std::clamp(from, 0.0, 1.0) * total, b = std::clamp(to, 0.0, 1.0) * total, run = 0;
  cairo_new_path(cr);
  for (const auto& piece : pieces) {
    bool drawing = false;
    for (std::size_t k = 1; k < piece.size(); ++k) {
      Point p = piece[k - 1], q = piece[k];
      double len = std::hypot(q.x - p.x, q.y - p.y);
      double s0 = std::max(a, run), s1 = std::min(b, run + len);
      if (len > 0 && s1 > s0) {
        auto at = [&](double s) { double t = (s - run) / len; return Point{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t}; };
        Point u = at(s0), v = at(s1);
        // A new subpath begins only after a gap; consecutive segments continue the same one, so
        // cairo joins them and dashes run on.
        if (!drawing) cairo_move_to(cr, u.x, u.y);
        cairo_line_to(cr, v.x, v.y);
        drawing = true;
      } else {
        drawing = false;
      }
      run += len;
    }
  }
  cairo_stroke(cr);
}

}  // namespace

double ShapeLayer::shownNumber(const std::string& keyPath, double model, Seconds time) const {
  const AnimationValue value = presentationValue(keyPath, model, time);
  // An animation value of another type than a number is ignored and the model value shows.
  const double* number = std::get_if<double>(&value);
  return number ? *number : model;
}

Color ShapeLayer::shownColor(const std::string& keyPath, const Color& model, Seconds time) const {
  const AnimationValue value = presentationValue(keyPath, model, time);
  const Color* color = std::get_if<Color>(&value);
  return color ? *color : model;
}

Rect ShapeLayer::contentsExtent(const LayerState& state) const {
  Rect extent = state.bounds;
  if (path_.isEmpty()) return extent;
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const auto& e : path_.elements()) {
    // A close element carries no position; counting its zeroed points would stretch the extent to
    // the origin. Curves count their control points too, since a cubic curve stays within the hull
    // of its four points.
    const int points = e.kind == Path::Element::curve ? 3 : e.kind == Path::Element::close ? 0 : 1;
    for (int i = 0; i < points; ++i) {
      x0 = std::min(x0, e.points[i].x), y0 = std::min(y0, e.points[i].y);
      x1 = std::max(x1, e.points[i].x), y1 = std::max(y1, e.points[i].y);
    }
  }
  if (x1 < x0) return extent;
  // Square caps and miter joins reach past the line's half width.
  const double reach = std::max(0.0, lineWidth.get()) * 2 + 1;
  const Rect path{x0 - reach, y0 - reach, x1 - x0 + 2 * reach, y1 - y0 + 2 * reach};
  const double left = std::min(extent.minX(), path.minX()), top = std::min(extent.minY(), path.minY());
  return {left, top, std::max(extent.maxX(), path.maxX()) - left, std::max(extent.maxY(), path.maxY()) - top};
}

std::uint64_t ShapeLayer::contentsKey(Seconds time) const {
  std::uint64_t key = Layer::contentsKey(time);
  for (const char* path : {"lineWidth", "strokeStart", "strokeEnd"}) {
    // A fixed 0 stands in for the model value, so this part of the key changes with animations
    // alone. Assigned values need no place in it, because LayerProperty marks the layer as changed
    // on assignment.
    key = hashDouble(key, shownNumber(path, 0, time));
  }
  for (const char* path : {"fillColor", "strokeColor"}) {
    const Color c = shownColor(path, Color::clear(), time);
    for (double v : {c.red, c.green, c.blue, c.alpha}) key = hashDouble(key, v);
  }
  return key;
}

void ShapeLayer::drawContents(cairo_t* cr, const LayerState& state, Seconds time) const {
  Layer::drawContents(cr, state, time);
  if (path_.isEmpty()) return;
  const Color fill = shownColor("fillColor", fillColor, time);
  const Color stroke = shownColor("strokeColor", strokeColor, time);
  const double width = shownNumber("lineWidth", lineWidth, time);
  const double start = shownNumber("strokeStart", strokeStart, time);
  const double end = shownNumber("strokeEnd", strokeEnd, time);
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
  if (fill.isVisible()) {
    setSourceColor(cr, fill);
    // Keeps the path for the stroke, which is painted second and so covers the edge of the fill.
    cairo_fill_preserve(cr);
  }
  if (stroke.isVisible() && width > 0) {
    setSourceColor(cr, stroke);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, lineCap == LineCap::round ? CAIRO_LINE_CAP_ROUND
                           : lineCap == LineCap::square ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
    const std::vector<double>& dashes = lineDashPattern;
    if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0);
    // The whole range strokes the original path, which keeps closed corners joined; strokePart
    // would give the ends caps.
    if (start <= 0 && end >= 1) cairo_stroke_preserve(cr); else strokePart(cr, start, end);
  }
  // The current path is not part of what cairo_save keeps, so it is cleared here or it would leak
  // into the next drawing.
  cairo_new_path(cr);
  cairo_restore(cr);
}

}  // namespace platform
