/*
 * Derives a font's weight from its name and measures line height through pango with the shared
 * measuring context.
 */
#include "platform/render/Font.h"

#include <pango/pango.h>

#include "platform/render/TextContext.h"

namespace platform {

const char* systemFontFamily() { return "Noto Sans CJK SC"; }

Font Font::named(const std::string& name, double size) {
  FontWeight weight = FontWeight::regular;
  // The search is case-sensitive, so "Bold" does not match inside "Semibold" and both are tested.
  // A name with both "Medium" and "Bold" becomes medium.
  if (name.find("Medium") != std::string::npos) {
    weight = FontWeight::medium;
  } else if (name.find("Semibold") != std::string::npos || name.find("Bold") != std::string::npos ||
             name.find("Heavy") != std::string::npos) {
    weight = FontWeight::bold;
  }
  return {size, weight, name};
}

double Font::lineHeight() const {
  PangoFontDescription* description = detail::fontDescription(*this);
  PangoFontMetrics* metrics =
      pango_context_get_metrics(detail::measuringContext(), description, pango_language_from_string("zh-cn"));
  // Pango reports metrics in units of 1/PANGO_SCALE, hence the division.
  double height = double(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
  pango_font_metrics_unref(metrics);
  pango_font_description_free(description);
  return height;
}

}  // namespace platform
