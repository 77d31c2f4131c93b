#pragma once
// The Pango set-up shared by measuring and drawing, so that what is measured is what is drawn:
// language zh-cn, metrics without hinting, sizes in points.
#include <pango/pango.h>

#include "platform/render/Font.h"

typedef struct _cairo cairo_t;

namespace platform::detail {

// This thread's context for measuring (Pango contexts are not shared between threads).
PangoContext* measuringContext();
// Applies the shared options to a context (one made for drawing on a cairo context).
void configureContext(PangoContext* context);
// A new description of the font; the caller frees it.
PangoFontDescription* fontDescription(const Font& font);

}  // namespace platform::detail
