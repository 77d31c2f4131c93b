#include "host/ScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <tuple>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/store/StoreSimulation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/EventGenerator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "sdk/assistant/HBXHelperBtn.h"

namespace demo {

using platform::View;

namespace {

// Long enough for the toolkit's transitions (the login panel's 0.5-second spring) to end.
constexpr double kSettleBeforeSnapshot = 0.6;
// How long a negative check watches for what must not come.
constexpr double kNegativeWatch = 2.0;
constexpr double kSettleSlice = 0.05;
constexpr double kSettleAtEnd = 1.0;
// A scroll-to drag moves the content at most this share of the scroll view's size.
constexpr double kDragShare = 0.4;
constexpr int kDragSteps = 10;
constexpr int kDragGridRows = 75;  // one row every 5 points of a sideways screen

const char* verbName(StepKind kind) {
  switch (kind) {
    case StepKind::tap: return "tap";
    case StepKind::type: return "type";
    case StepKind::pressReturn: return "return";
    case StepKind::wait: return "wait";
    case StepKind::waitText: return "wait-text";
    case StepKind::expect: return "expect";
    case StepKind::expectNot: return "expect-not";
    case StepKind::absent: return "absent";
    case StepKind::store: return "store";
    case StepKind::pause: return "pause";
    case StepKind::scrollTo: return "scroll-to";
    case StepKind::back: return "back";
  }
  return "step";
}

// A file name part: letters, digits and other scripts' characters kept, the rest as "-".
std::string slug(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool keep = u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (keep) out += c;
    else if (!out.empty() && out.back() != '-') out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  std::size_t cut = out.size() > 40 ? 40 : out.size();
  while (cut > 0 && cut < out.size() && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  return out.substr(0, cut);
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

platform::PaymentOutcome storeAnswer(const std::string& word) {
  if (word == "cancel") return platform::PaymentOutcome::cancel;
  if (word == "fail") return platform::PaymentOutcome::fail;
  if (word == "defer") return platform::PaymentOutcome::deferThenApprove;
  return platform::PaymentOutcome::approve;
}

bool isTextInput(const View& view) {
  return dynamic_cast<const platform::TextField*>(&view) || dynamic_cast<const platform::TextView*>(&view);
}

bool isSecure(const View& view) {
  auto* field = dynamic_cast<const platform::TextField*>(&view);
  return field && field->isSecureTextEntry();
}

// What the player types replaces what the field holds.
bool typeInto(View& view, const std::string& text) {
  if (auto* field = dynamic_cast<platform::TextField*>(&view)) field->setText("");
  if (auto* textView = dynamic_cast<platform::TextView*>(&view)) textView->setText("");
  return platform::type(view, text);
}

// Where a finger touches the view, in its window: the middle, or for a view partly outside the
// window (the parked floating button) the middle of the part inside.
platform::Point fingerPoint(const View& view, const platform::Window& window) {
  const platform::Rect whole = view.convertRect(view.bounds(), nullptr);
  const platform::Rect inside = whole.intersection(window.bounds());
  return inside.size.width > 0 && inside.size.height > 0 ? inside.center() : whole.center();
}

// No navigation controller holding the view is sliding one screen over another.
bool screensAtRest(const View& view) {
  for (const View* v = &view; v; v = v->superview().get()) {
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(v->viewController());
    if (nav && nav->isTransitioning()) return false;
  }
  return true;
}

// A finger can reach the view, and its screens are not sliding; for one partly outside its window
// at the part inside, when no window in front takes the touch.
bool touchable(const View& view) {
  auto window = view.window();
  if (!window || !isShown(view) || !screensAtRest(view)) return false;
  platform::Application::shared().layoutNow();
  if (window->bounds().contains(view.convertRect(view.bounds(), nullptr).center())) return isReachable(view);
  const platform::Point p = fingerPoint(view, *window);
  const platform::Point onScreen{p.x + window->frame().origin.x, p.y + window->frame().origin.y};
  auto windows = platform::Application::shared().windows();
  for (auto front = windows.rbegin(); front != windows.rend(); ++front) {
    if ((*front)->isHidden()) continue;
    const platform::Point at{onScreen.x - (*front)->frame().origin.x, onScreen.y - (*front)->frame().origin.y};
    auto hit = (*front)->hitTest(at);
    if (!hit) continue;
    return *front == window && (hit.get() == &view || hit->isDescendantOf(&view));
  }
  return false;
}

bool touch(View& view) {
  auto window = view.window();
  return window && platform::tapAt(*window, fingerPoint(view, *window)) != nullptr;
}

std::shared_ptr<View> findIn(const std::shared_ptr<View>& view, const std::function<bool(const View&)>& test) {
  if (test(*view)) return view;
  for (const auto& sub : view->subviews()) {
    if (auto found = findIn(sub, test)) return found;
  }
  return nullptr;
}

// The floating button has no identifier: it is found by its class, in whichever window holds it.
std::shared_ptr<View> floatingButton() {
  for (const auto& window : platform::Application::shared().windows()) {
    auto found = findIn(window, [](const View& v) { return dynamic_cast<const keltar::HBXHelperBtn*>(&v); });
    if (found && isShown(*found)) return found;
  }
  return nullptr;
}

std::shared_ptr<View> resolveOne(const std::string& target) {
  return target == kFloatingButtonTarget ? floatingButton() : findTarget(target);
}

// "A|B" names the first of its alternatives that a finger can reach in the front-most window
// that takes the touch, else the first that is shown (a step then waits for it to come free).
std::shared_ptr<View> resolve(const std::string& target) {
  std::shared_ptr<View> shown;
  for (const std::string& one : alternatives(target)) {
    auto found = resolveOne(one);
    if (!found) continue;
    if (touchable(*found)) return found;
    if (!shown) shown = found;
  }
  return shown;
}

// The first alternative (not an identifier, not the floating button) that `test` finds on the page.
std::optional<std::string> onPage(const std::string& target, const std::function<bool(const std::string&)>& test) {
  for (const std::string& one : alternatives(target)) {
    if (one[0] != '#' && one[0] != '@' && test(one)) return one;
  }
  return std::nullopt;
}

// A text the player reads: on a view (a label, a button, a field's placeholder) or on the page in front.
bool targetShown(const std::string& target) {
  if (auto view = resolve(target); view && isShown(*view)) return true;
  auto page = frontPage();
  return page && onPage(target, [&](const std::string& text) { return pageShows(*page, text); });
}

// The back arrow of the screen in front: the left bar item of the top screen of the front-most
// navigation controller, when it has pushed one.
std::shared_ptr<View> backArrow() {
  auto windows = platform::Application::shared().windows();
  for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
    if ((*window)->isHidden()) continue;
    std::shared_ptr<View> arrow;
    for (auto c = (*window)->rootViewController(); c; c = c->presentedViewController()) {
      auto nav = std::dynamic_pointer_cast<platform::NavigationController>(c);
      if (!nav) continue;  // an alert in front covers the arrow; the tap waits for it
      auto top = nav->viewControllers().size() > 1 ? nav->topViewController() : nullptr;
      auto item = top ? top->navigationItem()->leftBarButtonItem() : nullptr;
      arrow = item ? item->customView() : nullptr;
    }
    if (arrow) return arrow;
  }
  return nullptr;
}

std::shared_ptr<platform::ScrollView> enclosingScrollView(const View& view) {
  for (auto v = view.superview(); v; v = v->superview()) {
    if (auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(v)) return scroll;
  }
  return nullptr;
}

// Where a finger may start a drag, as shares of the scroll view's size: a few likely places
// first, then a grid fine enough to find the narrow gaps between cards (a sideways screen's
// cards leave little else).
const std::vector<std::pair<double, double>>& dragCandidates() {
  static const std::vector<std::pair<double, double>> candidates = [] {
    std::vector<std::pair<double, double>> out;
    for (double down : {0.5, 0.3, 0.7}) {
      for (double across : {0.5, 0.02, 0.98, 0.25, 0.75}) out.emplace_back(down, across);
    }
    for (int row = 1; row < kDragGridRows; ++row) {
      for (double across : {0.5, 0.01, 0.99}) out.emplace_back(double(row) / kDragGridRows, across);
    }
    return out;
  }();
  return candidates;
}

// A point of the scroll view where a finger lands on no control and no scroll view inside it
// (those keep their touches).
std::optional<platform::Point> dragStart(platform::ScrollView& scroll) {
  auto window = scroll.window();
  if (!window) return std::nullopt;
  const platform::Rect b = scroll.bounds();
  for (const auto& [down, across] : dragCandidates()) {
    const platform::Point p{b.origin.x + b.size.width * across, b.origin.y + b.size.height * down};
    auto hit = window->hitTest(scroll.convertPoint(p, nullptr));
    bool taken = false;  // by a control, or by a scroll view inside (a table)
    for (auto v = hit; v && v.get() != &scroll; v = v->superview()) {
      if (dynamic_cast<platform::Control*>(v.get()) || dynamic_cast<platform::ScrollView*>(v.get())) taken = true;
    }
    if (hit && (hit.get() == &scroll || hit->isDescendantOf(&scroll)) && !taken) return p;
  }
  return std::nullopt;
}

// One drag that brings the view towards the middle of the scroll view; false when none can start
// (every point a finger could land on is a control, or the scroll view is not under the finger).
bool dragTowards(platform::ScrollView& scroll, const View& view) {
  auto start = dragStart(scroll);
  if (!start) return false;
  const platform::Rect b = scroll.bounds();
  const platform::Point middle = view.convertRect(view.bounds(), &scroll).center();
  const double dx = std::clamp(middle.x - b.midX(), -b.size.width * kDragShare, b.size.width * kDragShare);
  const double dy = std::clamp(middle.y - b.midY(), -b.size.height * kDragShare, b.size.height * kDragShare);
  platform::drag(scroll, *start, {start->x - dx, start->y - dy}, kDragSteps);
  return true;
}

}  // namespace

ScriptRunner::ScriptRunner(RunningApplication app, Console& console, Options options)
    : app_(std::move(app)), console_(console), options_(std::move(options)), start_(platform::clock().uptime()) {
  app_.game->setListener([this](const std::string& line) { record("game: " + line); });
  if (!options_.server.empty()) sms_ = std::make_unique<SmsInbox>(options_.server, options_.adminToken);
  // The device has the chat apps: what the SDK hands them shows as an "opened:" line.
  platform::Application::shared().setInstalledSchemes({"mqq", "mqqapi", "weixin"});
}

ScriptRunner::~ScriptRunner() { app_.game->setListener({}); }

bool ScriptRunner::run(const std::vector<ScriptStep>& steps) {
  look();
  snapshot("launch");
  openInbox(steps);
  int skipped = 0;
  for (const auto& step : steps) {
    std::string why;
    const Outcome outcome = play(step, why);
    if (outcome == Outcome::failed) {
      say("FAILED at line " + std::to_string(step.line) + " (" + step.source + "): " + why);
      snapshot("failed", true);
      return false;
    }
    if (outcome == Outcome::skipped) {
      ++skipped;
      continue;
    }
    if (options_.snapshots && step.kind != StepKind::store) {
      settle(kSettleBeforeSnapshot);
      snapshot(slug(std::string(verbName(step.kind)) + (step.words.empty() ? "" : "-" + step.words[0])));
    }
  }
  // Transitions still running (a window fading out) end as the player would see them.
  settle(kSettleAtEnd);
  say("the script ran to its end: " + std::to_string(steps.size()) + " steps, " + std::to_string(skipped) +
      " skipped");
  return true;
}

// A script that types SMS codes first notes the codes sent before it, which are never typed.
void ScriptRunner::openInbox(const std::vector<ScriptStep>& steps) {
  const bool typesCodes = std::any_of(steps.begin(), steps.end(), [](const ScriptStep& step) {
    return step.kind == StepKind::type && step.words[1].find("{sms:") != std::string::npos;
  });
  if (!typesCodes || !sms_) return;
  sms_->look();
  platform::RunLoop::main().runUntil([this] { return sms_->ready(); }, options_.stepTimeout);
  if (auto failure = sms_->failure()) say("    (the SMS codes cannot be read: " + *failure + ")");
}

ScriptRunner::Outcome ScriptRunner::play(const ScriptStep& step, std::string& why) {
  switch (step.kind) {
    case StepKind::tap:
      return actOn(step, tapAction(), why);
    case StepKind::type:
      return typeText(step, why);
    case StepKind::pressReturn:
      return actOn(step, {[](const View& v) { return isTextInput(v) && isShown(v); },
                          [](View& v) { return platform::pressReturn(v); }}, why);
    case StepKind::wait:
      return actOn(step, waitAction(), why);
    case StepKind::waitText:
      return actOn(step, {[](const View& v) { return isShown(v) && !shownText(v).empty(); },
                          [](View&) { return true; }}, why);
    case StepKind::scrollTo:
      return scrollTo(step, why);
    case StepKind::back:
      return actOn(step, "the back arrow", backArrow, {touchable, touch}, why);
    case StepKind::expect:
      return expect(step, why);
    case StepKind::expectNot:
      return expectNot(step, why);
    case StepKind::absent:
      return absent(step, why);
    case StepKind::store:
      if (step.loginWindowOnly && gameLoggedIn()) break;
      return store(step);
    case StepKind::pause:
      if (step.loginWindowOnly && gameLoggedIn()) break;
      say("> " + step.source);
      settle(std::strtod(step.words[0].c_str(), nullptr));
      return Outcome::done;
  }
  say("- " + step.source + "  (skipped: the game is logged in)");
  return Outcome::skipped;
}

ScriptRunner::Action ScriptRunner::tapAction() {
  Action action{touchable, touch};
  action.findOnPage = [](const platform::WebView& page, const std::string& target) {
    return onPage(target, [&](const std::string& text) { return pageOffersTap(page, text); });
  };
  action.actOnPage = [](platform::WebView& page, const std::string& text) { return tapOnPage(page, text); };
  return action;
}

ScriptRunner::Action ScriptRunner::waitAction() {
  Action action{isShown, [](View&) { return true; }};
  action.findOnPage = [](const platform::WebView& page, const std::string& target) {
    return onPage(target, [&](const std::string& text) { return pageShows(page, text); });
  };
  action.actOnPage = [](platform::WebView&, const std::string&) { return true; };
  return action;
}

// The text to type, with each "{sms:PHONE}" replaced by the phone's newest code (waited for).
ScriptRunner::Outcome ScriptRunner::typeText(const ScriptStep& step, std::string& why) {
  std::string text;
  std::string codes;
  for (const TextPiece& piece : textPieces(step.words[1], nullptr).value_or(std::vector<TextPiece>{})) {
    if (!piece.smsCode) {
      text += piece.text;
      continue;
    }
    if (!sms_) {
      why = "no server to read SMS codes from";
      return Outcome::failed;
    }
    std::optional<std::string> code;
    const Wait wait = waitFor(step, [&] {
      if (sms_->failure()) return true;
      code = sms_->take(piece.text);
      if (!code) sms_->look();
      return code.has_value();
    });
    if (wait == Wait::skipped) return skip("? type " + step.words[0] + " ...");
    if (!code) {
      const auto failure = sms_->failure();
      why = failure ? "the SMS codes cannot be read: " + *failure : "no SMS code came for " + piece.text + " " + waited();
      return Outcome::failed;
    }
    text += *code;
    codes += (codes.empty() ? "" : ", ") + *code;
  }
  Action action{[](const View& v) { return isTextInput(v) && isReachable(v); },
                [text](View& v) { return typeInto(v, text); }};
  action.findOnPage = [](const platform::WebView& page, const std::string& target) -> std::optional<std::string> {
    if (target[0] == '#' || target[0] == '@' || !pageField(page, target)) return std::nullopt;
    return target;
  };
  action.actOnPage = [text](platform::WebView& page, const std::string& name) { return page.setFormField(name, text); };
  if (!codes.empty()) action.note = "  (SMS code " + codes + ")";
  return actOn(step, action, why);
}

ScriptRunner::Outcome ScriptRunner::actOn(const ScriptStep& step, const Action& action, std::string& why) {
  const std::string& target = step.words[0];
  return actOn(step, "\"" + target + "\"", [&target] { return resolve(target); }, action, why);
}

ScriptRunner::Outcome ScriptRunner::actOn(const ScriptStep& step, const std::string& what, const Finder& find,
                                          const Action& action, std::string& why) {
  std::shared_ptr<View> view;
  std::shared_ptr<platform::WebView> page;
  std::string onPageTarget;
  const Wait wait = waitFor(step, [&] {
    view = find();
    if (view && action.ready(*view)) return true;
    page = action.findOnPage ? frontPage() : nullptr;
    auto offered = page ? action.findOnPage(*page, step.words[0]) : std::nullopt;
    if (offered) onPageTarget = *offered;
    else page.reset();
    return page != nullptr;
  });
  if (wait == Wait::skipped) {
    // The field is not known: what would have been typed may be a password.
    return skip(step.kind == StepKind::type ? "? type " + step.words[0] + " ..." : step.source);
  }
  if (wait == Wait::timedOut) {
    why = view ? what + " is shown but not ready (covered, or no text) " + waited()
               : what + " is not on screen " + waited();
    return Outcome::failed;
  }
  const bool secure = page ? pageField(*page, onPageTarget).value_or(platform::WebFormField{}).type == "password"
                           : isSecure(*view);
  std::string line = step.source;
  if (step.kind == StepKind::type && secure) line = (step.loginWindowOnly ? "? type " : "type ") + step.words[0] + " ********";
  say("> " + line + (page ? "  (on the page)" : "") + action.note);
  if (page ? !action.actOnPage(*page, onPageTarget) : !action.act(*view)) {
    why = step.kind == StepKind::pressReturn ? "the field is not being edited"
          : page                             ? "the page refused it"
                                             : "the field refused the text (its keyboard or its rules)";
    return Outcome::failed;
  }
  look();
  return Outcome::done;
}

ScriptRunner::Outcome ScriptRunner::skip(const std::string& line) {
  say("- " + line + "  (skipped: the game is logged in)");
  return Outcome::skipped;
}

// Drags the scroll view holding the target until a finger can reach the target, as a player
// swipes; each drag waits for the content to come to rest.
ScriptRunner::Outcome ScriptRunner::scrollTo(const ScriptStep& step, std::string& why) {
  const std::string& target = step.words[0];
  std::shared_ptr<View> view;
  const Wait wait = waitFor(step, [&] {
    view = resolve(target);
    if (!view || touchable(*view)) return view != nullptr;
    // No drag starts while the screen slides in or is covered, and the page may still be
    // loading: each look tries again.
    auto scroll = enclosingScrollView(*view);
    if (scroll && screensAtRest(*scroll) && !scroll->isDragging() && !scroll->isDecelerating()) {
      dragTowards(*scroll, *view);
    }
    return false;
  });
  if (wait == Wait::skipped) return skip(step.source);
  if (wait == Wait::timedOut) {
    why = view ? "no drag brought \"" + target + "\" where a finger can reach it " + waited()
               : "\"" + target + "\" is not on screen " + waited();
    return Outcome::failed;
  }
  say("> " + step.source);
  look();
  return Outcome::done;
}

// Where `text` is printed after what the previous expect matched: later on that same line, or
// on a line after it. The line and the end of the match.
std::optional<std::pair<std::size_t, std::size_t>> ScriptRunner::printed(const std::string& text) const {
  for (std::size_t i = expectedLine_; i < events_.size(); ++i) {
    const std::size_t at = events_[i].find(text, i == expectedLine_ ? expectedOffset_ : 0);
    if (at != std::string::npos) return std::pair{i, at + text.size()};
  }
  return std::nullopt;
}

ScriptRunner::Outcome ScriptRunner::expect(const ScriptStep& step, std::string& why) {
  const std::string& text = step.words[0];
  std::optional<std::pair<std::size_t, std::size_t>> found;
  const Wait wait = waitFor(step, [&] {
    found = printed(text);
    auto page = found ? nullptr : frontPage();
    return found || (page && pageShows(*page, text));
  });
  if (wait == Wait::skipped) return skip(step.source);
  if (wait == Wait::timedOut) {
    why = "nothing with \"" + text + "\" came " + waited();
    return Outcome::failed;
  }
  if (found) std::tie(expectedLine_, expectedOffset_) = *found;
  say("> " + step.source + (found ? "  (seen)" : "  (seen on the page)"));
  return Outcome::done;
}

ScriptRunner::Outcome ScriptRunner::expectNot(const ScriptStep& step, std::string& why) {
  const std::string& text = step.words[0];
  std::string where;
  const Wait wait = waitFor(
      step,
      [&] {
        if (auto found = printed(text)) where = events_[found->first];
        auto page = where.empty() ? frontPage() : nullptr;
        if (page && pageShows(*page, text)) where = "on the page " + page->url();
        return !where.empty();
      },
      kNegativeWatch);
  if (wait == Wait::skipped) return skip(step.source);
  if (wait == Wait::ready) {
    why = "\"" + text + "\" came: " + where;
    return Outcome::failed;
  }
  say("> " + step.source + "  (not seen)");
  return Outcome::done;
}

// The target goes within the step's wait (a closing screen fades out) and stays away for a watch.
ScriptRunner::Outcome ScriptRunner::absent(const ScriptStep& step, std::string& why) {
  const std::string& target = step.words[0];
  Wait wait = waitFor(step, [&] { return !targetShown(target); });
  if (wait == Wait::skipped) return skip(step.source);
  if (wait == Wait::timedOut) {
    why = "\"" + target + "\" is still shown " + waited();
    return Outcome::failed;
  }
  wait = waitFor(step, [&] { return targetShown(target); }, kNegativeWatch);
  if (wait == Wait::skipped) return skip(step.source);
  if (wait == Wait::ready) {
    why = "\"" + target + "\" showed again";
    return Outcome::failed;
  }
  say("> " + step.source + "  (not shown)");
  return Outcome::done;
}

// The answer and a deferral's delay hold for every payment sheet until the next store step.
ScriptRunner::Outcome ScriptRunner::store(const ScriptStep& step) {
  auto& store = platform::StoreSimulation::shared();
  store.setPolicy(storeAnswer(step.words[0]));
  const double delay = step.words.size() > 1 ? std::strtod(step.words[1].c_str(), nullptr)
                                             : platform::StoreSimulation::defaultApprovalDelay;
  store.setApprovalDelay(delay);
  std::string answer = step.words[0];
  if (answer == "defer") {
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, ", approved after %g s", delay);
    answer += seconds;
  }
  say("> " + step.source + "  (the payment sheets answer " + answer + ")");
  return Outcome::done;
}

ScriptRunner::Wait ScriptRunner::waitFor(const ScriptStep& step, const std::function<bool()>& ready,
                                         std::optional<double> limit) {
  Wait result = Wait::timedOut;
  const double begin = platform::clock().uptime();
  platform::RunLoop::main().runUntil(
      [&] {
        look();
        if (step.loginWindowOnly && gameLoggedIn()) {
          result = Wait::skipped;
        } else if (ready()) {
          result = Wait::ready;
        }
        return result != Wait::timedOut;
      },
      limit.value_or(options_.stepTimeout));
  waited_ = platform::clock().uptime() - begin;
  return result;
}

// The loop gives up early when nothing at all is left to happen (no timer, no request in flight):
// the step then failed sooner than its timeout.
std::string ScriptRunner::waited() const {
  char text[96];
  if (waited_ + 1e-6 >= options_.stepTimeout) {
    std::snprintf(text, sizeof text, "after %.0f s", options_.stepTimeout);
  } else {
    std::snprintf(text, sizeof text, "after %.2f s, with nothing left to happen", waited_);
  }
  return text;
}

bool ScriptRunner::gameLoggedIn() const { return app_.game->userName() && !app_.game->userName()->empty(); }

void ScriptRunner::settle(double seconds) {
  const double end = platform::clock().uptime() + seconds;
  for (double now = platform::clock().uptime(); now < end; now = platform::clock().uptime()) {
    platform::RunLoop::main().fastForwardBy(std::min(kSettleSlice, end - now));
    look();
  }
}

void ScriptRunner::look() {
  for (const auto& event : watcher_.newEvents()) record(event);
}

void ScriptRunner::record(const std::string& event) {
  events_.push_back(event);
  say("    " + event);
}

void ScriptRunner::say(const std::string& text) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%7.2f]", platform::clock().uptime() - start_);
  console_.line(std::string(stamp) + " " + text);
}

// A screen that did not change since the last picture is not written again, unless `always`
// (the failed step's picture, which the reader looks for).
void ScriptRunner::snapshot(const std::string& name, bool always) {
  if (!options_.snapshots) return;
  std::error_code ec;
  std::filesystem::create_directories(*options_.snapshots, ec);
  char number[16];
  std::snprintf(number, sizeof number, "%02d", snapshotNumber_);
  const std::filesystem::path file = *options_.snapshots / (std::string(number) + "-" + name + ".png");
  if (!platform::writeScreenSnapshot(file)) {
    say("    (cannot write the snapshot " + file.string() + ")");
    return;
  }
  std::string bytes = readFile(file);
  if (bytes == lastSnapshot_ && !always) {
    std::filesystem::remove(file, ec);
    return;
  }
  lastSnapshot_ = std::move(bytes);
  ++snapshotNumber_;
}

}  // namespace demo
