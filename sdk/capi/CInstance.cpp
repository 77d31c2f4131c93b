/*
 * Runs the one SDK instance of the process behind the C handle, from set-up to teardown. create
 * reads the options, sets the SDK up, installs the hooks and then records the instance in gLive,
 * against which check compares handles. deliver runs a callback at once while ticking_ is set and
 * otherwise posts it to the run loop; log lines wait in a locked queue until flushLog. destroy
 * sets ending_, and finish deletes the object at once or when the running tick or runUntil ends,
 * so the pointer may be dead after any of these calls.
 */
#include "sdk/capi/CInstance.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "keltar/KeltarSDK.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/overlay/PaymentSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "sdk/capi/COptions.h"
#include "sdk/web/VQSuWebVC.h"

namespace keltar::capi {

namespace {

// The live instance; only its own thread reads or changes it after creation.
CInstance* gLive = nullptr;

// Links leaving the app without a hook of the game's go to the desktop's opener, if it has one;
// a thread of its own waits for the opener to end.
bool openOutside(const std::string& url) {
  pid_t child = 0;
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
  // Searches PATH and passes the link as a single argument with no shell between, so characters
  // such as & or spaces need no quoting. Success means the opener started, not that it showed the
  // page.
  if (::posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    platform::log(platform::LogLevel::warning, "keltar: no open_url hook and no xdg-open; not opened: " + url);
    return false;
  }
  // Without waitpid the ended child would remain a zombie; waiting here instead would block the
  // SDK's thread.
  std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
  return true;
}

}  // namespace

CInstance* CInstance::create(const keltar_options& given, std::string* error) {
  if (gLive) {
    *error = "another keltar_sdk is alive: destroy it first";
    return nullptr;
  }
  auto options = readOptions(&given, error);
  if (!options) return nullptr;
  auto* instance = new CInstance(*options);
  SDKOptions setUp = sdkOptions(*options);
  // The logger shares ownership of the queue instead of holding the instance, so a line from
  // another thread does not depend on the instance still existing.
  setUp.log = [queue = instance->log_](LogLevel level, const std::string& line) {
    std::lock_guard lock(queue->mutex);
    queue->lines.emplace_back(static_cast<int32_t>(level), line);
  };
  // With no log hook nothing empties the queue, so it would grow without end.
  if (!options->log) setUp.log = nullptr;
  if (!KeltarSDK::setUp(setUp, error)) {
    // finish also deletes the instance; gLive is still null here, so the caller can try again.
    instance->finish();
    return nullptr;
  }
  instance->installHooks();
  instance->overlay_.setSurface(options->surface_width, options->surface_height, options->scale);
  gLive = instance;
  return instance;
}

bool CInstance::check(const keltar_sdk* sdk, const char* call) {
  const auto* instance = reinterpret_cast<const CInstance*>(sdk);
  // The pointer is compared with gLive before any field is read, so a stale handle is not
  // dereferenced unless it equals the live address.
  if (!instance || instance != gLive || instance->ending_) {
    platform::log(platform::LogLevel::error, std::string(call) + ": not a live keltar_sdk");
    return false;
  }
  if (std::this_thread::get_id() != instance->thread_) {
    platform::log(platform::LogLevel::error, std::string(call) + ": called from another thread than keltar_create's");
    return false;
  }
  return true;
}

CInstance::CInstance(const keltar_options& options) : hooks_(options), thread_(std::this_thread::get_id()) {
  platform::RunLoop::main();
  if (options.virtual_clock) platform::useVirtualClock();
}

CInstance::~CInstance() = default;

void CInstance::installHooks() {
  const keltar_options hooks = hooks_;
  auto& application = platform::Application::shared();
  if (hooks.open_url) {
    application.setURLOpener([this](const std::string& url) {
      // Copies the hooks and the link, because deliver may run this after the caller's string is
      // gone.
      deliver([hooks = hooks_, url] { hooks.open_url(hooks.user_data, url.c_str()); });
      return true;
    });
  } else {
    application.setURLOpener(openOutside);
  }
  if (hooks.clipboard_set || hooks.clipboard_get) {
    // The clipboard hooks are called directly, not through deliver: a read has to return its text
    // at once. The returned text is copied into a string before control goes back.
    platform::Pasteboard::general().setBackend({
        [hooks](const std::string& text) {
          if (hooks.clipboard_set) hooks.clipboard_set(hooks.user_data, text.c_str());
        },
        [hooks]() -> std::optional<std::string> {
          const char* text = hooks.clipboard_get ? hooks.clipboard_get(hooks.user_data) : nullptr;
          return text ? std::optional<std::string>(text) : std::nullopt;
        },
    });
  }
  if (hooks.open_web_page) {
    VQSuWebVC::setExternalPages([this](const std::string& url, const std::string& title) {
      deliver([hooks = hooks_, url, title] { hooks.open_web_page(hooks.user_data, url.c_str(), title.c_str()); });
    });
  }
  if (hooks.store_answer == KELTAR_STORE_ASK) platform::PaymentSheet::install();
}

void CInstance::deliver(std::function<void()> callback) {
  if (ending_ || !callback) return;
  if (ticking_) return callback();
  platform::RunLoop::main().post([this, callback = std::move(callback)] {
    if (!ending_) callback();
  });
}

void CInstance::flushLog() {
  std::deque<std::pair<int32_t, std::string>> lines;
  {
    std::lock_guard lock(log_->mutex);
    // Takes the lines out under the lock and calls the hook after releasing it. A hook that causes
    // more logging would otherwise block on the mutex its own thread holds; such lines wait for
    // the next flush.
    lines.swap(log_->lines);
  }
  for (const auto& [level, line] : lines) {
    // A log hook may destroy the instance; the remaining lines are then dropped.
    if (ending_) return;
    hooks_.log(hooks_.user_data, level, line.c_str());
  }
}

void CInstance::tick() {
  ticking_ = true;
  platform::RunLoop::main().pump();
  if (hooks_.log) flushLog();
  // Cleared before finish, which deletes this object; no member may be touched after that call.
  ticking_ = false;
  if (ending_) finish();
}

bool CInstance::runUntil(const std::function<bool()>& done, double seconds) {
  ticking_ = true;
  bool held = false;
  if (done) {
    held = platform::RunLoop::main().runUntil(
        [&] {
          if (hooks_.log) flushLog();
          // ending_ comes first, so the game's condition is not called again once a callback has
          // destroyed the instance.
          return ending_ || done();
        },
        seconds);
  } else {
    // A frame's time of an automated frame loop: it passes even when no timer is due (an
    // animation's end blocks touches until then).
    platform::RunLoop::main().fastForwardBy(seconds);
    if (hooks_.log) flushLog();
  }
  ticking_ = false;
  if (ending_) {
    finish();
    return false;
  }
  return held;
}

void CInstance::destroy() {
  ending_ = true;
  if (!ticking_) finish();
}

// Every process-wide part of the SDK goes with the instance (threads joined, requests dropped),
// so the next one starts as a fresh launch would, from the data directory's saved state.
void CInstance::finish() {
  ending_ = true;
  // A failed create also ends here with an instance that was never recorded in gLive.
  if (gLive == this) gLive = nullptr;
  overlay_.close();
  platform::setLevelledLogSink(nullptr);
  platform::setLogToStderr(true);
  platform::resetProcessState();
  delete this;
}

}  // namespace keltar::capi
