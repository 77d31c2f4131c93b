#pragma once
// The real web pages of the window: a layer above the drawing where each web view's page widget
// sits at the web view's frame while the web view is on screen, and is hidden otherwise. A page
// shows only the part of it that the superviews clipping their contents leave in view, but above
// everything drawn. Web engines register their page widgets with the window's layer. Main thread
// only.
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkOverlay GtkOverlay;

namespace platform {

class View;

class WebPageLayer {
 public:
  explicit WebPageLayer(GtkOverlay* overlay);
  ~WebPageLayer();
  WebPageLayer(const WebPageLayer&) = delete;
  WebPageLayer& operator=(const WebPageLayer&) = delete;

  // The layer of the open window, or null.
  static WebPageLayer* current();

  // `page` shows at `view`'s frame; the caller removes it before the view goes.
  void add(GtkWidget* page, const View* view);
  void remove(GtkWidget* page);
  // Moves every page to its view's frame as the screen shows it now (animations included).
  void place();
  // True when `widget` is a page or inside one.
  bool owns(GtkWidget* widget) const;

 private:
  struct Page {
    GtkWidget* widget;
    GtkWidget* clip;  // a box the size of the visible part, holding the widget
    const View* view;
  };
  GtkWidget* fixed_;
  std::vector<Page> pages_;
};

}  // namespace platform
