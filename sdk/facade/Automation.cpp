#include "keltar/Automation.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/store/StoreSimulation.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "sdk/facade/SDKSetUp.h"
#include "sdk/facade/ShownViews.h"

namespace keltar::automation {

namespace {

// The named view when a finger can reach it.
std::shared_ptr<platform::View> reachable(const std::string& target) {
  auto view = findTarget(target);
  return view && isReachable(*view) ? view : nullptr;
}

}  // namespace

bool isShown(const std::string& target) {
  auto view = findTarget(target);
  return view && automation::isShown(*view);
}

std::string textOf(const std::string& target) {
  auto view = findTarget(target);
  return view ? shownText(*view) : std::string();
}

bool tap(const std::string& target) {
  auto view = reachable(target);
  return view && platform::tap(*view) != nullptr;
}

// What is typed replaces what the input holds, as a player clearing the field first.
bool type(const std::string& target, const std::string& text) {
  auto view = reachable(target);
  if (!view) return false;
  if (auto* field = dynamic_cast<platform::TextField*>(view.get())) field->setText("");
  if (auto* textView = dynamic_cast<platform::TextView*>(view.get())) textView->setText("");
  return platform::type(*view, text);
}

bool pressReturn(const std::string& target) {
  auto view = findTarget(target);
  return view && platform::pressReturn(*view);
}

bool waitUntil(const std::function<bool()>& condition, double seconds) {
  return platform::RunLoop::main().runUntil(condition, seconds);
}

// A view that takes touches is ready once a finger can reach it too (a screen may still be
// sliding in); a label or a toast once it shows.
bool waitFor(const std::string& target, double seconds) {
  return waitUntil(
      [&target] {
        auto view = findTarget(target);
        return view && automation::isShown(*view) && (!view->isUserInteractionEnabled() || isReachable(*view));
      },
      seconds);
}

void wait(double seconds) { platform::RunLoop::main().runUntil([] { return false; }, seconds); }

void answerStore(StoreAnswer answer) { platform::StoreSimulation::shared().enqueueOutcome(SDKSetUp::paymentOutcome(answer)); }

}  // namespace keltar::automation
