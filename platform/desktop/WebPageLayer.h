#pragma once
// The real web pages of the window: a layer above the drawing where each web view's page widget
// sits at the web view's frame while the web view is on screen, and is hidden otherwise. Pages
// show above everything drawn, and are not clipped by the views around them. Web
// engines register their page widgets with the window's layer. Main thread only.
#include <utility>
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
  GtkWidget* fixed_;
  std::vector<std::pair<GtkWidget*, const View*>> pages_;
};

}  // namespace platform
