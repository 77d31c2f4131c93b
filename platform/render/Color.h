#pragma once
// A colour in device RGB with alpha, each component 0...1.
namespace platform {

struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;
  friend bool operator==(const Color&, const Color&) = default;

  static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
  static Color white(double w, double a = 1) { return {w, w, w, a}; }
  static Color clear() { return {}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color gray() { return {0.5, 0.5, 0.5, 1}; }
  static Color systemBlue() { return {0, 122 / 255.0, 1, 1}; }

  Color withAlpha(double a) const { return {red, green, blue, a}; }
  bool isVisible() const { return alpha > 0; }
  // Component-wise mix: this at t = 0, `to` at t = 1.
  Color mix(const Color& to, double t) const;
};

}  // namespace platform
