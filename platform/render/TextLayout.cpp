/*
 * Measures and draws text with Pango, keeping results in caches that belong to each thread. Both
 * paths run configure, applyRuns and limitTotalLines in that order on a new layout, so line breaks
 * follow the same rules; they differ in that measuring leaves a single line uncut. measureText
 * keeps only sizes, while drawText keeps whole layouts, found by a key made of the text and
 * everything that shapes it. A new input that affects layout must also go into layoutKey, or stale
 * results would be returned.
 */
#include "platform/render/TextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/render/TextContext.h"

namespace platform {

namespace {

PangoAlignment pangoAlignment(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::center: return PANGO_ALIGN_CENTER;
    case TextAlignment::right: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
  }
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
  switch (mode) {
    case LineBreakMode::truncateHead: return PANGO_ELLIPSIZE_START;
    case LineBreakMode::truncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::truncateTail: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
  }
}

// Sets text, font and wrapping. With `forDrawing` a single line is cut to the width; measuring
// gives a single line its natural width.
void configure(PangoLayout* layout, const std::string& text, const TextStyle& style, double width, bool forDrawing) {
  pango_layout_set_text(layout, text.data(), int(text.size()));
  PangoFontDescription* description = detail::fontDescription(style.font);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  pango_layout_set_alignment(layout, pangoAlignment(style.alignment));
  pango_layout_set_justify(layout, style.alignment == TextAlignment::justified);
  // A width beyond what the layout can hold (callers pass the largest float for "unbounded")
  // sets no limit.
  const bool bounded = width > 0 && width * PANGO_SCALE < double(std::numeric_limits<int>::max());
  // Zero lines means no limit: the text wraps but gets no height. A width of 0 or less also counts
  // as unbounded, so nothing wraps.
  bool wraps = style.numberOfLines != 1 && bounded;
  bool cut = style.numberOfLines == 1 && forDrawing && bounded && ellipsizeMode(style.lineBreak) != PANGO_ELLIPSIZE_NONE;
  pango_layout_set_single_paragraph_mode(layout, style.numberOfLines == 1);
  // Pango counts in 1/1024 of a point, so a width of 100 becomes 102400.
  if (wraps || cut) pango_layout_set_width(layout, int(std::lround(width * PANGO_SCALE)));
  pango_layout_set_wrap(layout, style.lineBreak == LineBreakMode::charWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
  if (cut) pango_layout_set_ellipsize(layout, ellipsizeMode(style.lineBreak));
  if (wraps && style.numberOfLines > 1) {
    // A negative height is Pango's way of giving a number of lines per paragraph. It takes effect
    // only with an ellipsis mode set, hence the fallback to the end when the style asks for none.
    pango_layout_set_height(layout, -style.numberOfLines);
    PangoEllipsizeMode mode = ellipsizeMode(style.lineBreak);
    pango_layout_set_ellipsize(layout, mode == PANGO_ELLIPSIZE_NONE ? PANGO_ELLIPSIZE_END : mode);
  }
}

// The byte offset in `text` of a UTF-16 position (the end when past it).
std::size_t byteOffset(const std::string& text, std::size_t units) {
  std::size_t i = 0, counted = 0;
  while (i < text.size() && counted < units) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Four-byte sequences lie outside the basic plane and take two UTF-16 units. In "é😀a" position
    // 3 is byte 6: 2 bytes for one unit, then 4 bytes for two. A position inside a surrogate pair
    // moves to the end of that character.
    counted += length == 4 ? 2 : 1;
    i += length;
  }
  return std::min(i, text.size());
}

void applyRuns(PangoLayout* layout, const std::string& text, const std::vector<TextRun>& runs) {
  if (runs.empty()) return;
  PangoAttrList* list = pango_attr_list_new();
  for (const TextRun& run : runs) {
    auto start = guint(byteOffset(text, run.location));
    auto end = guint(byteOffset(text, run.location + run.length));
    if (run.font) {
      PangoFontDescription* description = detail::fontDescription(*run.font);
      // The attribute copies the description, so it can be freed at once; the list takes ownership
      // of each inserted attribute.
      PangoAttribute* a = pango_attr_font_desc_new(description);
      pango_font_description_free(description);
      a->start_index = start;
      a->end_index = end;
      pango_attr_list_insert(list, a);
    }
    if (run.color) {
      auto channel = [](double v) { return guint16(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
      PangoAttribute* fg = pango_attr_foreground_new(channel(run.color->red), channel(run.color->green), channel(run.color->blue));
      fg->start_index = start;
      fg->end_index = end;
      pango_attr_list_insert(list, fg);
      // Pango's foreground colour has no alpha channel, so opacity needs an attribute of its own
      // over the same range.
      PangoAttribute* alpha = pango_attr_foreground_alpha_new(channel(run.color->alpha));
      alpha->start_index = start;
      alpha->end_index = end;
      pango_attr_list_insert(list, alpha);
    }
  }
  pango_layout_set_attributes(layout, list);
  // The layout holds its own reference to the list, so this one is given up.
  pango_attr_list_unref(list);
}

// Pango limits lines per paragraph; a label limits them in total. When paragraphs together run
// past the limit, the text is cut after the last line that fits and ends with an ellipsis,
// shortened until the ellipsis fits too.
void limitTotalLines(PangoLayout* layout, const TextStyle& style) {
  const int limit = style.numberOfLines;
  // With a limit of 3, two paragraphs of 2 lines each pass Pango's own limit but make 4 lines in
  // total, so they are cut here. A limit of 1 is handled by single paragraph mode, and 0 means no
  // limit.
  if (limit <= 1 || pango_layout_get_line_count(layout) <= limit) return;
  const std::string text = pango_layout_get_text(layout);
  const PangoLayoutLine* last = pango_layout_get_line_readonly(layout, limit - 1);
  std::string kept = text.substr(0, std::min(text.size(), std::size_t(last->start_index + last->length)));
  while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.pop_back();
  while (true) {
    const std::string shown = kept + "\u2026";
    pango_layout_set_text(layout, shown.data(), int(shown.size()));
    if (kept.empty() || pango_layout_get_line_count(layout) <= limit) return;
    // Removes one whole character: bytes of the form 10xxxxxx continue a UTF-8 sequence, so the
    // loop goes on until the lead byte is gone too. The text gets shorter each round, so the outer
    // loop ends at the latest with the ellipsis alone.
    do kept.pop_back();
    while (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80);
  }
}

// The logical extents include line height and spacing, so the size does not depend on which glyphs
// happen to have tall ink.
Size logicalSize(PangoLayout* layout) {
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_extents(layout, &ink, &logical);
  return {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
}


// A small cache of the last `capacity` values used, by key.
template <class V>
class LruCache {
 public:
  // The capacity must be at least 1, because insert evicts before it returns the front entry.
  explicit LruCache(std::size_t capacity) : capacity_(capacity) {}
  V* find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    // Splicing moves the node to the front without invalidating the iterators kept in the index.
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }
  void clear() {
    index_.clear();
    order_.clear();
  }
  V& insert(const std::string& key, V value) {
    if (V* known = find(key)) return *known = std::move(value);
    order_.emplace_front(key, std::move(value));
    index_[key] = order_.begin();
    if (order_.size() > capacity_) {
      // The index entry goes first, since its key is read from the list node that pop_back
      // destroys.
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return order_.front().second;
  }

 private:
  std::size_t capacity_;
  std::list<std::pair<std::string, V>> order_;
  std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator> index_;
};

// Adds the raw bytes of the value, so T must be a plain type without pointers or padding; the key
// is for lookup in memory and not readable text.
template <class T>
void append(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Size and weight are what fontDescription reads from a font; the family comes from
// systemFontFamily() and is not in the key.
void appendFont(std::string& key, const Font& font) {
  append(key, font.size);
  append(key, font.weight);
}

// Everything that changes a layout, as one text.
std::string layoutKey(const std::string& text, const std::vector<TextRun>& runs, const TextStyle& style, double width,
                      bool forDrawing) {
  std::string key;
  key.reserve(text.size() + 64);
  // The length in front keeps the text's bytes from being taken for the fields that follow.
  append(key, text.size());
  key += text;
  appendFont(key, style.font);
  append(key, style.alignment);
  append(key, style.lineBreak);
  append(key, style.numberOfLines);
  append(key, width);
  append(key, forDrawing);
  for (const TextRun& run : runs) {
    append(key, run.location);
    append(key, run.length);
    if (run.font) appendFont(key, *run.font);
    if (run.color) {
      for (double v : {run.color->red, run.color->green, run.color->blue, run.color->alpha}) append(key, v);
    }
    append(key, std::uint8_t(run.font.has_value() | run.color.has_value() << 1));
  }
  return key;
}

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

struct DrawnLayout {
  std::unique_ptr<PangoLayout, LayoutDeleter> layout;
  Size size;
  bool bounded = false;  // Pango wraps or cuts it at a width (and aligns it there)
};

thread_local LruCache<Size> measured(1024);
thread_local std::unique_ptr<PangoContext, void (*)(gpointer)> context{nullptr, g_object_unref};
thread_local LruCache<DrawnLayout> layouts(512);

// This thread's layouts for drawing, kept per text, runs, style and width. They live in one
// context that follows the cairo context's resolution (a change of it lays them out again).
const DrawnLayout& drawnLayout(cairo_t* cr, const std::string& text, const std::vector<TextRun>& runs,
                               const TextStyle& style, double width) {
  if (!context) {
    context.reset(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    detail::configureContext(context.get());
  }
  pango_cairo_update_context(cr, context.get());
  std::string key = layoutKey(text, runs, style, width, true);
  cairo_matrix_t resolution;
  cairo_get_matrix(cr, &resolution);
  // Only the scale and rotation parts are added. Text that merely moves finds its layout again,
  // while a change of scale makes a new one.
  for (double v : {resolution.xx, resolution.yx, resolution.xy, resolution.yy}) append(key, v);
  if (DrawnLayout* known = layouts.find(key)) return *known;
  DrawnLayout made;
  made.layout.reset(pango_layout_new(context.get()));
  PangoLayout* layout = made.layout.get();
  configure(layout, text, style, width, true);
  applyRuns(layout, text, runs);
  limitTotalLines(layout, style);
  made.size = logicalSize(layout);
  // Pango reports -1 when configure set no width.
  made.bounded = pango_layout_get_width(layout) >= 0;
  // The reference points into this thread's cache and holds only until a later insertion evicts
  // the entry or the cache is cleared, so callers use it at once.
  return layouts.insert(key, std::move(made));
}

}  // namespace

Size measureText(const std::string& text, const TextStyle& style, double maxWidth) {
  return measureText(text, {}, style, maxWidth);
}

Size measureText(const std::string& text, const std::vector<TextRun>& runs, const TextStyle& style, double maxWidth) {
  if (text.empty()) return {};
  const std::string key = layoutKey(text, runs, style, maxWidth, false);
  if (const Size* known = measured.find(key)) return *known;
  PangoLayout* layout = pango_layout_new(detail::measuringContext());
  // A single line reports its natural width here, which can exceed maxWidth.
  configure(layout, text, style, maxWidth, false);
  applyRuns(layout, text, runs);
  limitTotalLines(layout, style);
  Size size = logicalSize(layout);
  g_object_unref(layout);
  measured.insert(key, size);
  return size;
}

void drawText(cairo_t* cr, const std::string& text, const TextStyle& style, const Rect& box, const Color& color,
              bool centredVertically, const std::vector<TextRun>& runs) {
  if (text.empty() || box.isEmpty()) return;
  const DrawnLayout& drawn = drawnLayout(cr, text, runs, style, box.size.width);
  const Size size = drawn.size;
  // A single line that is neither wrapped nor cut is aligned here; Pango aligns within a width.
  double x = box.origin.x;
  if (!drawn.bounded) {
    // In a box 100 wide, a centred line of 40 moves right by 30. A line wider than the box gets a
    // negative shift and is clipped evenly on both sides.
    if (style.alignment == TextAlignment::center) x += (box.size.width - size.width) / 2;
    if (style.alignment == TextAlignment::right) x += box.size.width - size.width;
  }
  cairo_save(cr);
  cairo_rectangle(cr, box.origin.x, box.origin.y, box.size.width, box.size.height);
  cairo_clip(cr);
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  cairo_move_to(cr, x, box.origin.y + (centredVertically ? (box.size.height - size.height) / 2 : 0));
  pango_cairo_show_layout(cr, drawn.layout.get());
  cairo_restore(cr);
}

// Clears the calling thread's caches only, since they are thread-local; the Pango context stays
// for the next drawing. References from drawnLayout end here.
void discardTextLayouts() {
  measured.clear();
  layouts.clear();
}

double boundingTextHeight(const std::string& text, double width, double fontSize) {
  TextStyle style{Font::system(fontSize), TextAlignment::left, LineBreakMode::wordWrap, 0};
  return measureText(text, style, width).height;
}

double boundingTextWidth(const std::string& text, double fontSize) {
  TextStyle style{Font::system(fontSize), TextAlignment::left, LineBreakMode::wordWrap, 0};
  // Width 0 turns wrapping off, so the result is the width of the longest line between the text's
  // own line breaks.
  return measureText(text, style, 0).width;
}

}  // namespace platform
