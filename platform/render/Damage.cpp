/*
 * Works out overlaps and unions of whole-pixel rectangles and keeps a short list of damaged ones.
 * An added rectangle is cut to the limit, absorbs the kept rectangles it overlaps or nearly fills
 * a box with, and is stored once nothing more merges. When the list outgrows its cap, it collapses
 * into one bounding rectangle.
 */
#include "platform/render/Damage.h"

#include <algorithm>

namespace platform {

bool PixelRect::intersects(const PixelRect& o) const { return !intersection(o).isEmpty(); }

bool PixelRect::contains(const PixelRect& o) const {
  return !o.isEmpty() && o.x >= x && o.y >= y && o.maxX() <= maxX() && o.maxY() <= maxY();
}

PixelRect PixelRect::intersection(const PixelRect& o) const {
  const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const int x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::united(const PixelRect& o) const {
  // An empty side is skipped so that its origin cannot stretch the union; bounds() relies on this
  // when it starts from an empty rectangle at 0, 0.
  if (isEmpty()) return o;
  if (o.isEmpty()) return *this;
  const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
  return {x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0};
}

PixelRect Damage::bounds() const {
  PixelRect all;
  for (const PixelRect& r : rects_) all = all.united(r);
  return all;
}

void Damage::add(const PixelRect& r, const PixelRect& limit) {
  PixelRect pending = r.intersection(limit);
  if (pending.isEmpty()) return;
  // Merging may make the merged rectangle overlap others: repeat until it stands alone.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = rects_.begin(); it != rects_.end(); ++it) {
      const PixelRect joined = it->united(pending);
      // Two 10 x 10 squares side by side with a gap of 2 join into 220 pixels, within 200 * 5 / 4
      // = 250, so they merge; with a gap of 6 the 260 is too many.
      const bool cheap = joined.area() <= (it->area() + pending.area()) * 5 / 4;
      if (it->intersects(pending) || cheap) {
        pending = joined;
        // Erasing invalidates the iterator, so the scan stops here and starts over with the grown
        // rectangle.
        rects_.erase(it);
        merged = true;
        break;
      }
    }
  }
  rects_.push_back(pending);
  if (rects_.size() > kMaxRects) {
    const PixelRect all = bounds();
    rects_.assign(1, all);
  }
}

}  // namespace platform
