// The play-time timer of the floating button and the two ways reporting stops: the lockout and
// the logout in the user center.
#include "platform/foundation/Log.h"
#include "platform/ui/BindWeak.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/login/VQGameOverView.h"
#include "sdk/net/FailureCode.h"
#include "sdk/ui/HBXWindowManager.h"

namespace keltar {

namespace {

// The server answered that play time is used up: no further reports, and the lockout covers the
// screen for the rest of the process. A verdict that arrives once its timer was stopped (a logout,
// a new login) belongs to a session that has ended and must not shut out the next one.
void lockOut(const std::weak_ptr<platform::TimerSource>& weakSource) {
  const auto source = weakSource.lock();
  if (!source || source->isCancelled()) return;
  source->cancel();
  const auto window = HBXWindowManager::topWindow();
  if (!window) {
    platform::log(platform::LogLevel::warning, "HBXHelperBtn: no window for the play-time lockout");
    return;
  }
  window->addSubview(VQGameOverView::initWithFrame(platform::Screen::main().bounds()));
}

// One firing, on the main loop. The first firing of a source comes at its start and reports
// nothing; a firing handed over just before the source was cancelled reports nothing either.
void firePlayTime(const std::weak_ptr<platform::TimerSource>& weakSource, long& firings) {
  const auto source = weakSource.lock();
  if (!source || source->isCancelled()) return;
  if (firings > 0) doUploadUserOlineTimeBlock([weakSource](const CallText&) { lockOut(weakSource); });
  ++firings;
}

}  // namespace

void HBXHelperBtn::startTimer() { requestTimer(); }

void HBXHelperBtn::stopTimer() {
  if (!timer_) return;
  timer_->cancel();
  timer_ = nullptr;
}

// A second start without a logout in between would otherwise leave the first source reporting
// too, doubling the reports.
void HBXHelperBtn::requestTimer() {
  if (timer_) timer_->cancel();
  auto source = platform::TimerSource::create(platform::DispatchQueue::global);
  timer_ = source;
  source->setTimer(0, kPlayTimeInterval, 0);
  auto firings = std::make_shared<long>(0);
  std::weak_ptr<platform::TimerSource> weakSource = source;
  source->setEventHandler([weakSource, firings] {
    platform::postToMain([weakSource, firings] { firePlayTime(weakSource, *firings); });
  });
  source->resume();
}

std::function<void()> HBXHelperBtn::logoutBlock() {
  return platform::bindWeak(this, [](HBXHelperBtn& self) {
    if (const CodedFailure failed = self.FailedBlock_) {
      failed(std::string("注销"), codeText(FailureCode::loggedOutInUserCenter));
    }
    self.stopTimer();
  });
}

}  // namespace keltar
