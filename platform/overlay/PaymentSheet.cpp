/*
 * Turns each payment the simulated store raises into a modal panel and passes the pressed button
 * back as the outcome. The store's handler posts to the main loop, where the payment joins a queue
 * that showNext drains one sheet at a time. A press ends in answered, which hides the window,
 * reports the outcome and posts the step that destroys the sheet and shows the next. The queue and
 * the current sheet are process-wide state, touched only from main loop tasks.
 */
#include "platform/overlay/PaymentSheet.h"

#include <deque>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/ProcessSingleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

constexpr double kPanelHeight = 200;
constexpr double kMargin = 16;

struct Waiting {
  Product product;
  std::function<void(PaymentOutcome)> answer;
};

// The sheet on screen and the payments after it (main loop only); a new launch starts with none.
struct Sheets {
  std::unique_ptr<PaymentSheet> shown;
  std::deque<Waiting> waiting;
};

Sheets& sheets() { return processSingleton<Sheets>(); }

void showNext() {
  Sheets& s = sheets();
  // An answered sheet still fills `shown` until its posted reset runs, so a payment arriving in
  // between stays queued and the showNext after that reset picks it up.
  if (s.shown || s.waiting.empty()) return;
  Waiting next = std::move(s.waiting.front());
  s.waiting.pop_front();
  s.shown = std::make_unique<PaymentSheet>(next.product, std::move(next.answer));
}

std::shared_ptr<Label> label(const Rect& frame, const std::string& text, const Font& font) {
  auto l = std::make_shared<Label>(frame);
  l->setText(text);
  l->setFont(font);
  l->setTextAlignment(TextAlignment::center);
  return l;
}

std::shared_ptr<Button> button(const Rect& frame, const std::string& title, const Color& color, const std::string& id) {
  auto b = std::make_shared<Button>(frame);
  b->setTitle(title);
  b->setTitleColor(Color::white(1));
  b->setBackgroundColor(color);
  b->layer()->mutableState().cornerRadius = 8;
  b->setAccessibilityIdentifier(id);
  return b;
}

}  // namespace

void PaymentSheet::install() {
  StoreSimulation& store = StoreSimulation::shared();
  store.setPaymentSheet([](const Product& product, std::function<void(PaymentOutcome)> answer) {
    RunLoop::main().post([product, answer = std::move(answer)]() mutable {
      sheets().waiting.push_back({product, std::move(answer)});
      showNext();
    });
  });
  store.setPolicy(PaymentOutcome::ask);
}

PaymentSheet::PaymentSheet(const Product& product, std::function<void(PaymentOutcome)> answer)
    : window_(std::make_shared<Window>(Screen::main().bounds())), answer_(std::move(answer)) {
  const Rect screen = Screen::main().bounds();
  const double bottom = Screen::main().safeAreaInsets().bottom;
  const double width = screen.size.width;
  window_->setWindowLevel(kWindowLevelAlert + 1);
  window_->setBackgroundColor(Color::white(0, 0.4));
  // The panel grows by the bottom inset so its background reaches the screen edge: with height 800
  // and inset 34 it starts at 566 and is 234 tall, while the buttons end at 174, above the inset.
  auto panel = std::make_shared<View>(Rect{0, screen.size.height - kPanelHeight - bottom, width, kPanelHeight + bottom});
  panel->setBackgroundColor(Color::white(0.97));
  panel->addSubview(label({kMargin, 16, width - 2 * kMargin, 22}, "购买确认", Font::boldSystem(17)));
  panel->addSubview(label({kMargin, 50, width - 2 * kMargin, 22}, product.localizedTitle, Font::system(16)));
  panel->addSubview(label({kMargin, 78, width - 2 * kMargin, 28}, "¥" + product.price, Font::boldSystem(22)));
  // Three margins frame two equal buttons: width 390 gives (390 - 48) / 2 = 171, so the second
  // runs from 203 to 374.
  const double buttonWidth = (width - 3 * kMargin) / 2;
  auto cancel = button({kMargin, 130, buttonWidth, 44}, "取消", Color::gray(), "paymentSheetCancel");
  auto buy = button({2 * kMargin + buttonWidth, 130, buttonWidth, 44}, "购买", Color::systemBlue(), "paymentSheetBuy");
  cancel->addAction([this](Control&) { answered(PaymentOutcome::cancel); }, ControlEvent::touchUpInside);
  buy->addAction([this](Control&) { answered(PaymentOutcome::approve); }, ControlEvent::touchUpInside);
  panel->addSubview(cancel);
  panel->addSubview(buy);
  window_->addSubview(panel);
  window_->setHidden(false);
}

// The sheet goes on a later turn: the button that called is still delivering its touch.
void PaymentSheet::answered(PaymentOutcome outcome) {
  // An empty answer means a button was already pressed, so a second press does nothing.
  if (!answer_) return;
  auto answer = std::move(answer_);
  // A moved-from std::function has an unspecified state; clearing it makes the check above
  // reliable.
  answer_ = nullptr;
  window_->setHidden(true);
  answer(outcome);
  RunLoop::main().post([] {
    sheets().shown.reset();
    showNext();
  });
}

}  // namespace platform
