#pragma once
// A layer that fills and strokes a path in its own coordinates; only the part of the path between
// strokeStart and strokeEnd (fractions of its length) is stroked. Keyed animations of
// "strokeStart", "strokeEnd", "lineWidth", "strokeColor" and "fillColor" show in the drawing.
#include <string>
#include <vector>

#include "platform/render/Layer.h"
#include "platform/render/LayerProperty.h"

namespace platform {

class Path {
 public:
  struct Element {
    enum Kind { move, line, curve, close } kind;
    Point points[3];
  };
  Path& moveTo(Point p);
  Path& lineTo(Point p);
  Path& curveTo(Point control1, Point control2, Point end);
  // An arc around `centre` from `start` to `end` (radians, clockwise on the screen when
  // `clockwise`), joined to the current point by a line.
  Path& addArc(Point centre, double radius, double start, double end, bool clockwise);
  Path& addRect(const Rect& rect);
  Path& addRoundedRect(const Rect& rect, double radius);
  Path& addEllipse(const Rect& rect);
  Path& close();
  const std::vector<Element>& elements() const { return elements_; }
  bool isEmpty() const { return elements_.empty(); }

 private:
  std::vector<Element> elements_;
};

enum class LineCap { butt, round, square };

class ShapeLayer : public Layer {
 public:
  const Path& path() const { return path_; }
  void setPath(Path path) {
    path_ = std::move(path);
    setNeedsDisplay();
  }
  LayerProperty<Color> fillColor{this, Color::black()};
  LayerProperty<Color> strokeColor{this, Color::clear()};
  LayerProperty<double> lineWidth{this, 1};
  LayerProperty<LineCap> lineCap{this, LineCap::butt};
  LayerProperty<std::vector<double>> lineDashPattern{this, {}};
  // The part of the path that is stroked, as fractions of its length.
  LayerProperty<double> strokeStart{this, 0};
  LayerProperty<double> strokeEnd{this, 1};

  void drawContents(cairo_t* cr, const LayerState& state, Seconds time) const override;
  bool drawsMoreThanContents() const override { return true; }
  bool hasContents() const override { return !path_.isEmpty() || Layer::hasContents(); }
  // The path's control points and the stroke around them may reach outside the bounds.
  Rect contentsExtent(const LayerState& state) const override;
  std::uint64_t contentsKey(Seconds time) const override;

 private:
  double shownNumber(const std::string& keyPath, double model, Seconds time) const;
  Color shownColor(const std::string& keyPath, const Color& model, Seconds time) const;
  Path path_;
};

}  // namespace platform
