#include "platform/desktop/WebPageLayer.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/dispatch/Clock.h"
#include "platform/render/Layer.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

WebPageLayer* currentLayer = nullptr;

// Where the view shows on the screen at `time` (a sliding screen carries its page along), or
// nothing while it is not shown.
std::optional<Rect> screenFrame(const View& view, Seconds time) {
  if (!view.window()) return std::nullopt;
  const LayerState own = view.layer()->presentation(time);
  Transform toScreen;
  for (const Layer* layer = view.layer().get(); layer; layer = layer->superlayer().get()) {
    const LayerState state = layer->presentation(time);
    if (state.hidden || state.opacity < 0.01) return std::nullopt;
    toScreen = toScreen.concat(state.toSuperlayer());
  }
  const Rect r = toScreen.apply(own.bounds);
  if (r.size.width < 1 || r.size.height < 1) return std::nullopt;
  return r;
}

}  // namespace

WebPageLayer::WebPageLayer(GtkOverlay* overlay) : fixed_(gtk_fixed_new()) {
  gtk_overlay_add_overlay(overlay, fixed_);
  gtk_overlay_set_overlay_pass_through(overlay, fixed_, TRUE);
  currentLayer = this;
}

WebPageLayer::~WebPageLayer() {
  if (currentLayer == this) currentLayer = nullptr;
}

WebPageLayer* WebPageLayer::current() { return currentLayer; }

void WebPageLayer::add(GtkWidget* page, const View* view) {
  gtk_fixed_put(GTK_FIXED(fixed_), page, 0, 0);
  gtk_widget_set_no_show_all(page, TRUE);
  pages_.emplace_back(page, view);
  place();
}

void WebPageLayer::remove(GtkWidget* page) {
  auto it = std::find_if(pages_.begin(), pages_.end(), [page](const auto& p) { return p.first == page; });
  if (it == pages_.end()) return;
  pages_.erase(it);
  gtk_container_remove(GTK_CONTAINER(fixed_), page);
}

void WebPageLayer::place() {
  const Seconds now = clock().uptime();
  for (const auto& [page, view] : pages_) {
    const auto frame = screenFrame(*view, now);
    if (!frame) {
      gtk_widget_hide(page);
      continue;
    }
    const int x = int(std::lround(frame->origin.x));
    const int y = int(std::lround(frame->origin.y));
    gtk_fixed_move(GTK_FIXED(fixed_), page, x, y);
    gtk_widget_set_size_request(page, int(std::lround(frame->size.width)), int(std::lround(frame->size.height)));
    gtk_widget_show(page);
  }
}

bool WebPageLayer::owns(GtkWidget* widget) const {
  return std::any_of(pages_.begin(), pages_.end(), [widget](const auto& p) {
    return widget == p.first || gtk_widget_is_ancestor(widget, p.first);
  });
}

}  // namespace platform
