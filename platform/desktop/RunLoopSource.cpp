/*
 * Wraps the main run loop in a custom GLib source. Before sleeping, GLib asks prepare for ready
 * work or a timeout; after the poll it asks check again, and dispatch then pumps the run loop. The
 * constructor also installs the wake handler that interrupts the sleep, and the destructor clears
 * it.
 */
#include "platform/desktop/RunLoopSource.h"

#include <glib.h>

#include <climits>
#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"

namespace platform {

namespace {

// GLib allocates this block and uses it as a GSource, so `base` must come first. No C++
// constructor runs on it, hence the callback held by pointer.
struct Source {
  GSource base;
  std::function<void()>* ran;
};

// Milliseconds until the run loop's next timer; -1 without one.
gint timeoutFor(const RunLoop& loop) {
  const auto next = loop.nextTimerUptime();
  if (!next) return -1;
  // Rounded up, so that 0.4 ms left gives 1 and not 0, which would spin until the timer is due.
  const double ms = std::ceil((*next - clock().uptime()) * 1000);
  if (ms <= 0) return 0;
  return ms >= INT_MAX ? INT_MAX : gint(ms);
}

gboolean prepare(GSource*, gint* timeout) {
  RunLoop& loop = RunLoop::main();
  if (loop.hasReadyWork()) {
    *timeout = 0;
    return TRUE;
  }
  *timeout = timeoutFor(loop);
  return FALSE;
}

gboolean check(GSource*) { return RunLoop::main().hasReadyWork(); }

gboolean dispatch(GSource* source, GSourceFunc, gpointer) {
  if (RunLoop::main().pump() > 0) (*reinterpret_cast<Source*>(source)->ran)();
  return G_SOURCE_CONTINUE;
}

GSourceFuncs funcs = {prepare, check, dispatch, nullptr, nullptr, nullptr};

}  // namespace

RunLoopSource::RunLoopSource(std::function<void()> ran) {
  source_ = g_source_new(&funcs, sizeof(Source));
  reinterpret_cast<Source*>(source_)->ran = new std::function<void()>(std::move(ran));
  g_source_set_name(source_, "main run loop");
  GMainContext* context = g_main_context_default();
  g_source_attach(source_, context);
  RunLoop::main().setWakeHandler([context] { g_main_context_wakeup(context); });
}

RunLoopSource::~RunLoopSource() {
  RunLoop::main().setWakeHandler({});
  g_source_destroy(source_);
  // The constructor's reference keeps the block readable after the destroy, so the unref comes
  // last.
  delete reinterpret_cast<Source*>(source_)->ran;
  g_source_unref(source_);
}

}  // namespace platform
