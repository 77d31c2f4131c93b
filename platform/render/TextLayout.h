#pragma once
// Text layout over Pango: the same layout measures text (labels that size to fit, the SDK's
// text-height and text-width operations) and draws it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Font.h"
#include "platform/render/Geometry.h"

typedef struct _cairo cairo_t;

namespace platform {

enum class TextAlignment { left, center, right, justified, natural };
enum class LineBreakMode { wordWrap, charWrap, clip, truncateHead, truncateTail, truncateMiddle };

struct TextStyle {
  Font font;
  TextAlignment alignment = TextAlignment::natural;
  LineBreakMode lineBreak = LineBreakMode::truncateTail;
  int numberOfLines = 1;  // 0: as many as the text needs
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A part of a text drawn in its own font or colour. Ranges count UTF-16 units.
struct TextRun {
  std::size_t location = 0;
  std::size_t length = 0;
  std::optional<Font> font;
  std::optional<Color> color;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The size the text takes. Lines wrap at `maxWidth` unless the style allows one line only; a
// width of 0 or less does not wrap. An empty text takes no space.
Size measureText(const std::string& text, const TextStyle& style, double maxWidth);
Size measureText(const std::string& text, const std::vector<TextRun>& runs, const TextStyle& style, double maxWidth);

// Draws the text into `box` (wrapped at its width when the style allows several lines, truncated
// as the style says), centred vertically or from the top, clipped to the box.
void drawText(cairo_t* cr, const std::string& text, const TextStyle& style, const Rect& box, const Color& color,
              bool centredVertically = true, const std::vector<TextRun>& runs = {});

// Layouts are kept per text, runs, style and width (this thread's last few hundred); this
// forgets them, so that the next measuring and drawing start from nothing.
void discardTextLayouts();

// The bounding height of the text wrapped at `width` in the system font of `fontSize`.
double boundingTextHeight(const std::string& text, double width, double fontSize);
// The width of the text's widest line (lines break only at line breaks) in the system font of
// `fontSize`.
double boundingTextWidth(const std::string& text, double fontSize);

}  // namespace platform
