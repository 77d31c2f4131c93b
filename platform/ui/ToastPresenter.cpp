#include "platform/ui/ToastPresenter.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemToast.h"
#include "platform/ui/Window.h"

namespace platform {

std::shared_ptr<View> presentToast(const std::string& message) {
  auto window = Application::shared().keyWindow();
  if (!window) {
    log(LogLevel::warning, "toast without a key window: " + message);
    return nullptr;
  }
  Size area = window->bounds().size;
  auto label = std::make_shared<Label>(Rect{12, 8, std::max(0.0, area.width - 88), 0});
  label->setText(message);
  label->setFont(Font::system(14));
  label->setTextColor(Color::white(1));
  label->setNumberOfLines(0);
  label->setTextAlignment(TextAlignment::center);
  label->sizeToFit();
  Size text = label->frame().size;
  auto box = std::make_shared<View>(Rect{0, 0, text.width + 24, text.height + 16});
  box->setBackgroundColor(Color::black().withAlpha(0.75));
  box->layer()->mutableState().cornerRadius = 6;
  box->setUserInteractionEnabled(false);
  box->addSubview(label);
  box->setCenter({area.width / 2, area.height - 100 - window->safeAreaInsets().bottom});
  window->addSubview(box);
  View::animate(kToastFade, kToastShownFor, AnimationOption::allowUserInteraction, [box] { box->setAlpha(0); },
                [box](bool) { box->removeFromSuperview(); });
  return box;
}

void installToastPresenter() {
  SystemToast::shared().setPresenter([](const std::string& message) {
    if (RunLoop::main().isMainThread()) {
      presentToast(message);
    } else {
      RunLoop::main().post([message] { presentToast(message); });
    }
  });
}

}  // namespace platform
