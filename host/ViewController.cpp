#include "host/ViewController.h"

#include <cstdint>
#include <cstdio>
#include <random>

#include "keltar/KeltarSDK.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/render/Font.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "sdk/ui/MWMessage.h"

namespace demo {

using keltar::KeltarSDK;

namespace {

// The text form of a result for the log: {"code":"1","msg":"..."}.
std::string describe(const keltar::PayResult& result) {
  platform::Value v = {{"code", std::to_string(result.code)}, {"msg", result.message}};
  return v.dump(-1, ' ', false, platform::Value::error_handler_t::replace);
}

}  // namespace

// The strings are the names a layout uses for its outlets and actions, so renaming one here means
// renaming it in the layout too.
void ViewController::registerLayoutClass() {
  platform::LayoutRegistry::shared()
      .registerController<ViewController>(kLayoutClass)
      .outlet("loginBtn", &ViewController::loginBtn_)
      .outlet("payBtn", &ViewController::payBtn_)
      .outlet("roleBtn", &ViewController::roleBtn_)
      .outlet("closeBtn", &ViewController::closeBtn_)
      .outlet("imageView", &ViewController::imageView_)
      .action("loginClick", &ViewController::loginClick)
      .action("payClick", &ViewController::payClick)
      .action("roleInfoClick", &ViewController::roleInfoClick)
      .action("loginOutClick", &ViewController::loginOutClick);
}

void ViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  view()->setBackgroundColor(platform::Color::clear());
  // The picture keeps its proportions when the screen is held sideways.
  if (auto art = imageView_.lock()) art->setContentMode(platform::ContentMode::scaleAspectFill);
}

void ViewController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  // Done on each appearance, not once at load, so the bar is hidden again after returning from a
  // screen that showed it.
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, animated);
}

void ViewController::loginClick() {
  // A second login is refused while a name is held. An empty name counts as logged out here and in
  // the other click methods.
  if (userName_ && !userName_->empty()) return;
  // The callbacks may come long after the tap, so a weak pointer keeps them from extending the
  // controller's life or using it after it is gone.
  std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(sharedController());
  KeltarSDK::loadLoginViewResultSuccess(
      [weak](const std::string& loginTime, const std::string& name, const std::string& sign, const std::string& rz) {
        auto me = weak.lock();
        if (!me) return;
        me->tell("login success: user " + name + ", real-name status " + rz + ", login time " + loginTime +
                 (sign.empty() ? ", no sign" : ", with a sign"));
        me->loggedIn(name);
      },
      [weak](std::int64_t code, const std::string& message) {
        auto me = weak.lock();
        if (!me) return;
        me->tell("login failure: code " + std::to_string(code) + ", " + message);
        // Of the failure codes, only -9 clears the game's login state; after the others the name
        // and button stay as they were.
        if (code == -9) me->loggedOut();
      });
}

void ViewController::payClick() {
  if (!userName_ || userName_->empty()) {
    showWarningMsg("请先登录");
    return;
  }
  goToPayWithMoney("6");
}

// The SDK hands the result over on the main loop, where the toolkit lives.
void ViewController::goToPayWithMoney(const std::string& money) {
  std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(sharedController());
  KeltarSDK::loadToPayVCWithroleid(std::string("test001"), KeltarSDK::Money(money), std::string("com.qmrt.hvbnd.3"),
                                   std::string("888"), money + "元宝", std::string(), getOrderNumber(),
                                   [weak](const keltar::PayResult& result) {
                                     platform::log("支付回调 = " + describe(result));
                                     keltar::MWMessage::showMessage(result.message);
                                     if (auto me = weak.lock()) {
                                       me->tell("payment result: code " + std::to_string(result.code) + ", " +
                                                result.message);
                                     }
                                   });
}

void ViewController::roleInfoClick() {
  if (!userName_ || userName_->empty()) {
    showWarningMsg("请先登录");
    return;
  }
  std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(sharedController());
  KeltarSDK::SetUserInfoDataWithRoleId(std::string("test001"), std::string("测试员"), std::string("1"),
                                       std::string("888"), std::string("NO.1"), std::string(),
                                       [weak](std::int64_t result) {
                                         // Only 1 brings up the success toast, but the listener
                                         // hears whatever number came back.
                                         if (result == 1) keltar::MWMessage::showMessage(std::string("上传成功"));
                                         if (auto me = weak.lock()) me->tell("role report: " + std::to_string(result));
                                       });
}

void ViewController::loginOutClick() {
  if (!userName_ || userName_->empty()) {
    showWarningMsg("请先登录");
    return;
  }
  // The game's own state is cleared first, so anything the SDK calls back during LoginOut()
  // already finds nobody logged in.
  loggedOut();
  KeltarSDK::LoginOut();
}

void ViewController::showWarningMsg(const std::string& message) {
  auto alert = std::make_shared<platform::AlertController>(std::string("提示"), message);
  alert->addAction({"OK", platform::AlertActionStyle::standard, {}});
  present(alert, true);
}

std::string ViewController::getOrderNumber() {
  const double millis = platform::clock().now() * 1000;
  const std::uint32_t random = std::random_device{}();
  // The unsigned sum may wrap, which is harmless because only its remainder matters: a random
  // value of 9500 becomes 10500 and then 500.
  const std::uint32_t tail = static_cast<std::uint32_t>(random + 1000u) % 10000u;
  char text[48];
  // "%.f" rounds to whole milliseconds without a decimal point, and the tail follows without
  // padding: 1700000000.25 seconds and a tail of 500 give "1700000000250500".
  std::snprintf(text, sizeof text, "%.f%ld", millis, static_cast<long>(tail));
  return text;
}

void ViewController::loggedIn(const std::string& name) {
  userName_ = name;
  if (auto button = loginBtn()) {
    button->setTitle(name);
    button->titleLabel()->setFont(platform::Font::system(18));
  }
}

void ViewController::loggedOut() {
  // Reset before the button is looked up, so the state is right even when the button no longer
  // exists.
  userName_.reset();
  if (auto button = loginBtn()) {
    button->setTitle(std::string("登录"));
    button->titleLabel()->setFont(platform::Font::boldSystem(20));
  }
}

void ViewController::tell(const std::string& line) const {
  if (listener_) listener_(line);
}

}  // namespace demo
