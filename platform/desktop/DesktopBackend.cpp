/*
 * Binds the platform's services to GTK. prepare opens the display and then installs the screen
 * geometry, clipboard, URL opener, web engine and payment sheet; run builds the window and blocks
 * until it closes. prepare must come first, because GTK has to be initialised and the window takes
 * its size from the screen bounds set here.
 */
#include "platform/desktop/DesktopBackend.h"

#include <gtk/gtk.h>

#include "platform/desktop/DesktopWindow.h"
#include "platform/overlay/PaymentSheet.h"
#include "platform/desktop/WebKitEngine.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/web/WebView.h"

namespace platform {

namespace {

// Bounds are in points. The window's compositor takes its pixel scale from GTK, not from the 2 set
// here.
void setUpScreen(bool landscape) {
  Screen& screen = Screen::main();
  screen.setScale(2);
  if (landscape) {
    screen.setBounds({0, 0, 667, 375});
    screen.setSafeAreaInsets({0, 0, DesktopBackend::kLandscapeBottomInset, 0});
  } else {
    screen.setBounds({0, 0, 375, 667});
    screen.setSafeAreaInsets({});
  }
}

// GTK's clipboard lives on the main thread: texts set elsewhere go there on the loop, and a
// read elsewhere gives the text last seen.
class SystemClipboard {
 public:
  void set(const std::string& text) {
    // Remembered before the hop to the main loop, so a read on another thread sees the new text at
    // once.
    remember(text);
    if (!RunLoop::main().isMainThread()) {
      RunLoop::main().post([text] { store(text); });
      return;
    }
    store(text);
  }
  std::optional<std::string> get() {
    if (!RunLoop::main().isMainThread()) return remembered();
    // GTK turns its main loop while it waits for the clipboard's owner, so other handlers can run
    // inside this call.
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (!text) return std::nullopt;
    std::string result(text);
    g_free(text);
    remember(result);
    return result;
  }

 private:
  static void store(const std::string& text) {
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(), gint(text.size()));
  }
  void remember(const std::string& text) {
    std::lock_guard lock(mutex_);
    last_ = text;
  }
  std::optional<std::string> remembered() {
    std::lock_guard lock(mutex_);
    return last_;
  }
  std::mutex mutex_;
  std::optional<std::string> last_;
};

bool openOnDesktop(const std::string& url) {
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
  if (!opened) {
    log(LogLevel::warning, "desktop: cannot open " + url + ": " + (error ? error->message : "no application"));
    g_clear_error(&error);
  }
  return opened;
}

}  // namespace

bool DesktopBackend::prepare(const DesktopOptions& options, std::string* error) {
  // Unlike gtk_init, this reports a missing display instead of ending the process.
  if (!gtk_init_check(nullptr, nullptr)) {
    if (error) *error = "cannot open the display (is DISPLAY set?)";
    return false;
  }
  setUpScreen(options.landscape);
  // Static because the pasteboard's functions use it after prepare has returned.
  static SystemClipboard clipboard;
  Pasteboard::general().setBackend({[](const std::string& text) { clipboard.set(text); },
                                    [] { return clipboard.get(); }});
  Application::shared().setURLOpener(openOnDesktop);
  WebView::setEngineFactory(WebKitEngine::factory());
  PaymentSheet::install();
  return true;
}

int DesktopBackend::run(const DesktopOptions& options) {
  DesktopWindow window(options.title);
  window.run();
  return 0;
}

}  // namespace platform
