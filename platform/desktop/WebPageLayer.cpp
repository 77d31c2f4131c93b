/*
 * Holds each page widget in a clip box of its own, on a container laid over the drawing. Adding
 * and removing keep the list of pages, and place() puts each box over the visible part of its view
 * and shifts the page inside it. Engines reach the layer through `currentLayer`, which is null
 * while no layer exists.
 */
#include "platform/desktop/WebPageLayer.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/desktop/PagePlacement.h"
#include "platform/dispatch/Clock.h"

namespace platform {

namespace {

WebPageLayer* currentLayer = nullptr;

// A rectangle in whole pixels: its edges rounded, so neighbouring rectangles leave no gap.
GdkRectangle pixels(const Rect& r) {
  // The size is the difference of the rounded edges: from 10.4 with width 20.3 the edges are 10
  // and 31, so the width is 21, and a neighbour starting at 30.7 begins at 31.
  const int x = int(std::lround(r.minX()));
  const int y = int(std::lround(r.minY()));
  return {x, y, int(std::lround(r.maxX())) - x, int(std::lround(r.maxY())) - y};
}

}  // namespace

WebPageLayer::WebPageLayer(GtkOverlay* overlay) : fixed_(gtk_fixed_new()) {
  gtk_overlay_add_overlay(overlay, fixed_);
  // Lets the mouse reach the drawing wherever no page covers it.
  gtk_overlay_set_overlay_pass_through(overlay, fixed_, TRUE);
  currentLayer = this;
}

WebPageLayer::~WebPageLayer() {
  // A newer layer may have taken over, and must stay current.
  if (currentLayer == this) currentLayer = nullptr;
}

WebPageLayer* WebPageLayer::current() { return currentLayer; }

// The clip box has a window of its own, so a page moved partly outside it is cut at its edges.
void WebPageLayer::add(GtkWidget* page, const View* view) {
  GtkWidget* clip = gtk_layout_new(nullptr, nullptr);
  gtk_layout_put(GTK_LAYOUT(clip), page, 0, 0);
  gtk_widget_show(page);
  // Keeps a show-all on the window from revealing a box that place() has hidden.
  gtk_widget_set_no_show_all(clip, TRUE);
  gtk_fixed_put(GTK_FIXED(fixed_), clip, 0, 0);
  pages_.push_back({page, clip, view});
  place();
}

void WebPageLayer::remove(GtkWidget* page) {
  auto it = std::find_if(pages_.begin(), pages_.end(), [page](const Page& p) { return p.widget == page; });
  if (it == pages_.end()) return;
  GtkWidget* clip = it->clip;
  pages_.erase(it);
  // The page belongs to its engine, so it is taken out before the box is destroyed, which would
  // destroy its children too.
  gtk_container_remove(GTK_CONTAINER(clip), page);
  gtk_widget_destroy(clip);
}

void WebPageLayer::place() {
  // One time for all pages, so that they move in step during an animation.
  const Seconds now = clock().uptime();
  for (const Page& page : pages_) {
    const auto at = pagePlacement(*page.view, now);
    if (!at) {
      gtk_widget_hide(page.clip);
      continue;
    }
    const GdkRectangle visible = pixels(at->visible);
    const GdkRectangle frame = pixels(at->frame);
    gtk_fixed_move(GTK_FIXED(fixed_), page.clip, visible.x, visible.y);
    gtk_widget_set_size_request(page.clip, visible.width, visible.height);
    // Offsets the page by what is cut away: a frame at y 80 whose visible part starts at 100 puts
    // the page at -20 in its box.
    gtk_layout_move(GTK_LAYOUT(page.clip), page.widget, frame.x - visible.x, frame.y - visible.y);
    gtk_widget_set_size_request(page.widget, frame.width, frame.height);
    gtk_widget_show(page.clip);
  }
}

bool WebPageLayer::owns(GtkWidget* widget) const {
  return std::any_of(pages_.begin(), pages_.end(), [widget](const Page& p) {
    return widget == p.widget || gtk_widget_is_ancestor(widget, p.widget);
  });
}

}  // namespace platform
