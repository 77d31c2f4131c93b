/*
 * Shows the application's windows in a GTK window and turns GTK's mouse and key events into
 * touches, text and tilt. Input and main-loop work end in changed(), which books a tick of the
 * frame clock; frame() then lays out, renders into a kept surface and queues the damaged areas,
 * and draw() copies that surface to the screen. Signal handlers, timer and loop source share one
 * Impl by raw pointer, so it must outlive them.
 */
#include "platform/desktop/DesktopWindow.h"

#include <gtk/gtk.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/desktop/DeviceTilt.h"
#include "platform/desktop/RunLoopSource.h"
#include "platform/overlay/TouchRouter.h"
#include "platform/desktop/WebPageLayer.h"
#include "platform/dispatch/Clock.h"
#include "platform/render/Image.h"
#include "platform/render/Compositor.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// Looked up again for each event, since the first responder can change between two of them; null
// when it is no text input or is not editing.
TextInput* editingInput() {
  auto* input = dynamic_cast<TextInput*>(Application::shared().firstResponder().get());
  return input && input->isEditing() ? input : nullptr;
}

}  // namespace

struct DesktopWindow::Impl {
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  GtkIMContext* im = nullptr;
  std::unique_ptr<WebPageLayer> pages;
  std::unique_ptr<RunLoopSource> source;
  std::unique_ptr<Compositor> compositor;
  TouchRouter touches;
  DeviceTilt tilt;
  // Id of the booked frame callback, 0 when none; changed() relies on it to book one at a time.
  guint tick = 0;
  // Id of the timer for a later animation, 0 when none.
  guint wake = 0;

  // Something may have changed: the next frame of the window's clock draws it.
  void changed();
  // Brings the kept frame up to date and asks GTK to repaint what it damaged.
  void frame();
  void draw(cairo_t* cr);
  bool key(GdkEventKey* event);
  void placeInputMethod();
  void stopWaking();
};

// Several changes before the next tick share one frame, because a booked callback makes further
// calls return at once.
void DesktopWindow::Impl::changed() {
  if (tick != 0) return;
  tick = gtk_widget_add_tick_callback(
      area,
      [](GtkWidget*, GdkFrameClock*, gpointer self) -> gboolean {
        auto* impl = static_cast<Impl*>(self);
        impl->frame();
        // Frames keep coming while something moves; otherwise nothing runs until the next change.
        if (impl->compositor && impl->compositor->nextFrameTime() <= clock().uptime()) return G_SOURCE_CONTINUE;
        // Without this reset changed() would take the removed callback for a pending one, and no
        // later frame would be booked.
        impl->tick = 0;
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void DesktopWindow::Impl::stopWaking() {
  if (wake != 0) g_source_remove(wake);
  wake = 0;
}

void DesktopWindow::Impl::frame() {
  // Layout comes before rendering so that the layers are drawn where this frame puts them.
  Application::shared().layoutNow();
  const int scale = std::max(1, gtk_widget_get_scale_factor(area));
  const Rect screen = Screen::main().bounds();
  // Points become device pixels: at GTK scale 2, a 375 × 667 screen gives a surface of 750 × 1334.
  const int width = int(std::ceil(screen.size.width * scale)), height = int(std::ceil(screen.size.height * scale));
  // The compositor is kept between frames because its damage is relative to what it drew before; a
  // new size or scale needs a fresh one.
  if (!compositor || compositor->pixelWidth() != width || compositor->pixelHeight() != height ||
      compositor->scale() != scale) {
    compositor = std::make_unique<Compositor>(width, height, scale, Color::black());
  }
  std::vector<const Layer*> roots;
  for (const auto& w : Application::shared().windows()) {
    if (!w->isHidden()) roots.push_back(w->layer().get());
  }
  const Seconds now = clock().uptime();
  for (const PixelRect& r : compositor->render(roots, now).rects()) {
    // GTK wants widget units, so the start rounds down and the end rounds up to cover partly
    // touched units. At scale 2, damage from pixel 3 to 8 gives x = 3 / 2 = 1 and an end of (8 +
    // 1) / 2 = 4, a width of 3.
    const int x = r.x / scale, y = r.y / scale;
    gtk_widget_queue_draw_area(area, x, y, (r.maxX() + scale - 1) / scale - x, (r.maxY() + scale - 1) / scale - y);
  }
  pages->place();
  // An animation that starts later wakes the window then.
  stopWaking();
  const Seconds next = compositor->nextFrameTime();
  // A time already due needs no timer, as the tick callback goes on for it, and infinity means no
  // frame is awaited.
  if (next > now && next < std::numeric_limits<double>::infinity()) {
    // Rounded up so the timer does not fire before the frame is due: 12.3 ms becomes 13.
    wake = g_timeout_add(guint(std::ceil((next - now) * 1000)), [](gpointer self) -> gboolean {
      auto* impl = static_cast<Impl*>(self);
      // The source ends when this returns, so its id is cleared first; otherwise stopWaking()
      // would remove a source that is gone.
      impl->wake = 0;
      impl->changed();
      return G_SOURCE_REMOVE;
    }, this);
  }
}

// GTK asks for the damaged part (or an uncovered one): it comes from the kept frame, which the
// clock's tick has brought up to date (the first one is drawn here).
void DesktopWindow::Impl::draw(cairo_t* cr) {
  if (!compositor) frame();
  cairo_surface_t* kept = compositor->surface();
  if (!kept) return;
  const double scale = compositor->scale();
  // GTK's context counts in widget units while the kept surface counts in device pixels; the
  // inverse scale maps them one to one.
  cairo_scale(cr, 1 / scale, 1 / scale);
  cairo_set_source_surface(cr, kept, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  // SOURCE replaces what is there, alpha included, instead of blending over it.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
}

// The candidate window of an input method opens under the field being edited.
void DesktopWindow::Impl::placeInputMethod() {
  auto* view = dynamic_cast<View*>(Application::shared().firstResponder().get());
  if (!view) return;
  const Rect r = view->convertRect(view->bounds(), nullptr);
  // Points serve as GTK units unconverted, since the drawing area is requested at the screen's
  // size in points.
  GdkRectangle area{int(r.origin.x), int(r.origin.y), int(std::ceil(r.size.width)), int(std::ceil(r.size.height))};
  gtk_im_context_set_cursor_location(im, &area);
}

// True means the key was consumed and GTK stops handling it; false lets GTK carry on.
bool DesktopWindow::Impl::key(GdkEventKey* event) {
  TextInput* input = editingInput();
  if (input) {
    placeInputMethod();
    // The input method comes first so it can compose. Ordinary letters return through onCommit,
    // which is why they have no case below.
    if (gtk_im_context_filter_keypress(im, event)) return true;
  }
  const bool control = (event->state & GDK_CONTROL_MASK) != 0;
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      if (input) input->pressReturn();
      break;
    case GDK_KEY_BackSpace:
      if (input) input->deleteBackward();
      break;
    // The arrows tilt the device even while a field is being edited, unless the input method took
    // the key.
    case GDK_KEY_Left: tilt.tilt(0, -1); break;
    case GDK_KEY_Right: tilt.tilt(0, 1); break;
    case GDK_KEY_Up: tilt.tilt(-1, 0); break;
    case GDK_KEY_Down: tilt.tilt(1, 0); break;
    case GDK_KEY_v:
    case GDK_KEY_V: {
      if (!control || !input) return false;
      // With nothing to paste, the shortcut still counts as consumed.
      if (auto text = Pasteboard::general().string()) input->insertText(*text);
      break;
    }
    default: return false;
  }
  changed();
  return true;
}

namespace {

using Impl = DesktopWindow::Impl;

gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  static_cast<Impl*>(self)->draw(cr);
  return TRUE;
}

gboolean onPress(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  // Done before the button is checked, so a click with any button takes the keyboard back from a
  // web page.
  gtk_widget_grab_focus(widget);
  // GTK sends an extra event for a double click on top of the two plain presses; dropping it keeps
  // one touch per click.
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return FALSE;
  auto* impl = static_cast<Impl*>(self);
  impl->touches.press({event->x, event->y});
  impl->changed();
  return TRUE;
}

gboolean onMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* impl = static_cast<Impl*>(self);
  // Plain hovering is no touch, so motion counts only between press and release.
  if (!impl->touches.isTouching()) return FALSE;
  impl->touches.move({event->x, event->y});
  impl->changed();
  return TRUE;
}

gboolean onRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->button != 1) return FALSE;
  auto* impl = static_cast<Impl*>(self);
  impl->touches.release({event->x, event->y});
  impl->changed();
  return TRUE;
}

gboolean onGrabBroken(GtkWidget*, GdkEvent*, gpointer self) {
  // With the pointer grab lost the release may not arrive here, so the touch is ended as
  // cancelled.
  static_cast<Impl*>(self)->touches.cancel();
  return FALSE;
}

gboolean onKey(GtkWidget* window, GdkEventKey* event, gpointer self) {
  // A web page with the focus gets its own keys.
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  // Returning FALSE leaves the key to the window's default handler, which passes it to the focused
  // widget.
  if (focus && static_cast<Impl*>(self)->pages->owns(focus)) return FALSE;
  return static_cast<Impl*>(self)->key(event);
}

gboolean onKeyRelease(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* impl = static_cast<Impl*>(self);
  // Input methods follow key releases too, for instance to track modifiers.
  return editingInput() && gtk_im_context_filter_keypress(impl->im, event);
}

void onCommit(GtkIMContext*, gchar* text, gpointer self) {
  // A commit can arrive outside a key press, so the field is looked up anew; without one the text
  // is dropped.
  if (TextInput* input = editingInput()) input->insertText(text);
  static_cast<Impl*>(self)->changed();
}

gboolean onFocusIn(GtkWidget*, GdkEvent*, gpointer self) {
  gtk_im_context_focus_in(static_cast<Impl*>(self)->im);
  return FALSE;
}

gboolean onFocusOut(GtkWidget*, GdkEvent*, gpointer self) {
  gtk_im_context_focus_out(static_cast<Impl*>(self)->im);
  return FALSE;
}

void onRealize(GtkWidget* widget, gpointer self) {
  // The widget's GDK window does not exist before realize, and the input method needs it to place
  // its candidates.
  gtk_im_context_set_client_window(static_cast<Impl*>(self)->im, gtk_widget_get_window(widget));
}

}  // namespace

DesktopWindow::DesktopWindow(const std::string& title) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  const Rect screen = Screen::main().bounds();
  d.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(d.window), title.c_str());
  gtk_window_set_resizable(GTK_WINDOW(d.window), FALSE);
  g_signal_connect(d.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* overlay = gtk_overlay_new();
  d.area = gtk_drawing_area_new();
  // The window cannot be resized, so this request fixes its size.
  gtk_widget_set_size_request(d.area, int(screen.size.width), int(screen.size.height));
  gtk_widget_set_can_focus(d.area, TRUE);
  // A drawing area does not get button, motion or key events unless it asks for them.
  gtk_widget_add_events(d.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
  gtk_container_add(GTK_CONTAINER(overlay), d.area);
  d.pages = std::make_unique<WebPageLayer>(GTK_OVERLAY(overlay));
  gtk_container_add(GTK_CONTAINER(d.window), overlay);

  d.im = gtk_im_multicontext_new();
  g_signal_connect(d.im, "commit", G_CALLBACK(onCommit), &d);
  g_signal_connect(d.area, "realize", G_CALLBACK(onRealize), &d);
  g_signal_connect(d.area, "draw", G_CALLBACK(onDraw), &d);
  g_signal_connect(d.area, "button-press-event", G_CALLBACK(onPress), &d);
  g_signal_connect(d.area, "motion-notify-event", G_CALLBACK(onMotion), &d);
  g_signal_connect(d.area, "button-release-event", G_CALLBACK(onRelease), &d);
  g_signal_connect(d.area, "grab-broken-event", G_CALLBACK(onGrabBroken), &d);
  g_signal_connect(d.area, "focus-in-event", G_CALLBACK(onFocusIn), &d);
  g_signal_connect(d.area, "focus-out-event", G_CALLBACK(onFocusOut), &d);
  // Keys are caught on the window, ahead of the focused widget, so onKey decides between a web
  // page and the application.
  g_signal_connect(d.window, "key-press-event", G_CALLBACK(onKey), &d);
  g_signal_connect(d.window, "key-release-event", G_CALLBACK(onKeyRelease), &d);
  // Work run on the main loop may alter what is shown, so the source asks for a frame as input
  // does.
  d.source = std::make_unique<RunLoopSource>([&d] { d.changed(); });
}

DesktopWindow::~DesktopWindow() {
  // The timer and the loop source call into Impl, so they go before the widgets. The input method
  // goes last because the window's handlers still use it.
  impl_->stopWaking();
  impl_->source.reset();
  impl_->pages.reset();
  if (impl_->window) gtk_widget_destroy(impl_->window);
  g_object_unref(impl_->im);
}

void DesktopWindow::run() {
  gtk_widget_show_all(impl_->window);
  // Focus on the area also starts the input method, through onFocusIn.
  gtk_widget_grab_focus(impl_->area);
  // Blocks until the window's destroy signal calls gtk_main_quit.
  gtk_main();
  impl_->window = nullptr;  // destroyed by closing
}

}  // namespace platform
