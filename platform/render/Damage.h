#pragma once
// What a frame changed on its target: a few rectangles in whole pixels. A host repaints only
// these, and a frame draws only inside them.
#include <vector>

namespace platform {

// A rectangle of whole pixels; empty when a side is not positive.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;

  bool isEmpty() const { return width <= 0 || height <= 0; }
  long long area() const { return isEmpty() ? 0 : static_cast<long long>(width) * height; }
  int maxX() const { return x + width; }
  int maxY() const { return y + height; }
  bool intersects(const PixelRect& o) const;
  bool contains(const PixelRect& o) const;
  PixelRect intersection(const PixelRect& o) const;
  PixelRect united(const PixelRect& o) const;
};

class Damage {
 public:
  bool isEmpty() const { return rects_.empty(); }
  // Disjoint or nearly so, at most kMaxRects of them.
  const std::vector<PixelRect>& rects() const { return rects_; }
  // The smallest rectangle holding every damaged pixel.
  PixelRect bounds() const;
  // Adds `r` cut to `limit`; rectangles that overlap, or whose union wastes little, merge.
  void add(const PixelRect& r, const PixelRect& limit);
  void clear() { rects_.clear(); }

  static constexpr std::size_t kMaxRects = 8;

 private:
  std::vector<PixelRect> rects_;
};

}  // namespace platform
