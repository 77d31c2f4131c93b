// The game's view of the main loop: platform::RunLoop's main loop.
#include "keltar/RunLoop.h"

#include "platform/dispatch/RunLoop.h"

namespace keltar {

RunLoop& RunLoop::main() {
  platform::RunLoop::main();
  static RunLoop loop;
  return loop;
}

std::size_t RunLoop::pump() { return platform::RunLoop::main().pump(); }

void RunLoop::run() { platform::RunLoop::main().run(); }

void RunLoop::stop() { platform::RunLoop::main().stop(); }

bool RunLoop::runUntil(const std::function<bool()>& done, double seconds) {
  return platform::RunLoop::main().runUntil(done, seconds);
}

void RunLoop::post(std::function<void()> task) { platform::RunLoop::main().post(std::move(task)); }

bool RunLoop::isMainThread() const { return platform::RunLoop::main().isMainThread(); }

}  // namespace keltar
