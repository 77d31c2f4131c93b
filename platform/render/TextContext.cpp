#include "platform/render/TextContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>

#include "platform/render/Font.h"

namespace platform::detail {

namespace {

struct ContextDeleter {
  void operator()(PangoContext* context) const { g_object_unref(context); }
};

}  // namespace

void configureContext(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_language(context, pango_language_from_string("zh-cn"));
}

PangoContext* measuringContext() {
  thread_local std::unique_ptr<PangoContext, ContextDeleter> context = [] {
    PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
    configureContext(made);
    return std::unique_ptr<PangoContext, ContextDeleter>(made);
  }();
  return context.get();
}

PangoFontDescription* fontDescription(const Font& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, systemFontFamily());
  PangoWeight weight = PANGO_WEIGHT_NORMAL;
  if (font.weight == FontWeight::medium) weight = PANGO_WEIGHT_MEDIUM;
  if (font.weight == FontWeight::bold) weight = PANGO_WEIGHT_BOLD;
  pango_font_description_set_weight(description, weight);
  double size = font.size > 0 ? font.size : 1;
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  return description;
}

}  // namespace platform::detail

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, Pango and GLib keep process-wide caches that they never free, and so do GTK and
// WebKitGTK of the desktop backend; the leak checker is told so, and still reports every other leak.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\n"
         "leak:libharfbuzz.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\nleak:libgtk-3.so\nleak:libgdk-3.so\nleak:libwebkit2gtk-4.1.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n";
}
#endif

#if defined(__SANITIZE_THREAD__)
// Pango reads the font configuration on a GLib worker thread, and GTK and WebKitGTK run threads of
// their own; the race checker cannot see the libraries' own synchronisation, so it is told to skip
// their internals.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libfontconfig.so\nrace:libglib-2.0.so\nrace:libpango-1.0.so\nrace:libpangoft2-1.0.so\n"
         "race:libharfbuzz.so\nrace:libfreetype.so\n"
         "race:libgobject-2.0.so\nrace:libgio-2.0.so\nrace:libgtk-3.so\nrace:libgdk-3.so\n"
         "race:libwebkit2gtk-4.1.so\nrace:libjavascriptcoregtk-4.1.so\nrace:libsoup-3.0.so\n";
}
#endif
