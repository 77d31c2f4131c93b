#include "platform/desktop/WebPageLayer.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/desktop/VirtualDisplay.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

using platform::testing::VirtualDisplay;

// A GTK window on a virtual display with the page layer over a black drawing, and a red widget
// standing in for a web page; the application's window holds a box under a 100-point bar with the
// page's view in it.
class WebPageLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: no display for GTK";
    ASSERT_TRUE(VirtualDisplay::shared().ready()) << VirtualDisplay::shared().error();
    top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* overlay = gtk_overlay_new();
    GtkWidget* drawing = gtk_drawing_area_new();
    gtk_widget_set_size_request(drawing, 375, 667);
    g_signal_connect(drawing, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
                       cairo_set_source_rgb(cr, 0, 0, 0);
                       cairo_paint(cr);
                       return TRUE;
                     }), nullptr);
    gtk_container_add(GTK_CONTAINER(overlay), drawing);
    layer = std::make_unique<WebPageLayer>(GTK_OVERLAY(overlay));
    gtk_container_add(GTK_CONTAINER(top), overlay);
    gtk_widget_show_all(top);

    page = gtk_drawing_area_new();
    g_object_ref_sink(page);
    g_signal_connect(page, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
                       cairo_set_source_rgb(cr, 1, 0, 0);
                       cairo_paint(cr);
                       return TRUE;
                     }), nullptr);

    window = std::make_shared<Window>(Rect{0, 0, 375, 667});
    box = std::make_shared<View>(Rect{0, 100, 375, 200});
    pageView = std::make_shared<View>(Rect{0, -50, 375, 400});  // 50...450 on the screen
    box->addSubview(pageView);
    window->addSubview(box);
    window->makeKeyAndVisible();
  }

  void TearDown() override {
    if (!top) return;
    layer->remove(page);
    layer.reset();
    gtk_widget_destroy(page);
    g_object_unref(page);
    gtk_widget_destroy(top);
  }

  // Turns the GLib main loop until `done` (GTK lays out and draws), for at most 10 s.
  static bool spinUntil(const std::function<bool()>& done) {
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const guint ticker = g_timeout_add(20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!done() && std::chrono::steady_clock::now() < cap) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(ticker);
    return done();
  }

  // Where the window shows red at x = 187: "R" or "-" at y = 75 (the page's top, above the box),
  // 150 (inside the box) and 400 (the page's bottom, below the box).
  std::string shown() {
    std::string out;
    for (int y : {75, 150, 400}) out += redAt(187, y) ? "R" : "-";
    return out;
  }
  bool shows(const std::string& expected) { return spinUntil([&] { return shown() == expected; }); }

  bool redAt(int x, int y) {
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(top), x, y, 1, 1);
    if (!shot) return false;
    const guchar* p = gdk_pixbuf_get_pixels(shot);
    const bool red = p[0] > 200 && p[1] < 50 && p[2] < 50;
    g_object_unref(shot);
    return red;
  }

  keltar::testing::TestEnvironment env;
  GtkWidget* top = nullptr;
  GtkWidget* page = nullptr;
  std::unique_ptr<WebPageLayer> layer;
  std::shared_ptr<Window> window;
  std::shared_ptr<View> box;
  std::shared_ptr<View> pageView;
};

TEST_F(WebPageLayerTest, APageShowsOnlyWhereItsClippingSuperviewsLeaveIt) {
  box->setClipsToBounds(true);
  layer->add(page, pageView.get());
  EXPECT_TRUE(shows("-R-")) << shown();

  box->setClipsToBounds(false);
  layer->place();
  EXPECT_TRUE(shows("RRR")) << shown();

  box->setHidden(true);
  layer->place();
  EXPECT_TRUE(shows("---")) << shown();
}

}  // namespace
}  // namespace platform
