#include "keltar/KeltarSDK.h"

#include <memory>
#include <mutex>

#include "platform/net/HttpSession.h"
#include "platform/net/ResponseCache.h"
#include "platform/ui/BundlePreload.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/facade/SDKSetUp.h"
#include "sdk/facade/SdkLayoutClasses.h"
#include "sdk/facade/VQLoginVC.h"
#include "sdk/net/AccountCalls.h"
#include "sdk/pay/VQPayUntil.h"
#include "sdk/ui/SdkUiPresenter.h"

namespace keltar {

namespace {

// 4 MiB in memory and 32 MiB on disk.
constexpr std::size_t kCacheMemoryBytes = 4194304;
constexpr std::size_t kCacheDiskBytes = 33554432;
constexpr const char* kCacheDirectory = "nsurlcache";

bool missing(const KeltarSDK::Text& text) { return !text || text->empty(); }

// What a role report tells the game.
enum class RoleReport : std::int64_t {
  refused = 0,       // the server refused it, or it got no answer
  stored = 1,
  fieldMissing = 2,  // nothing was sent
};

// The lower folders show their texts through the view toolkit, and the layout classes are known,
// from the first entry point on, also for a game that calls another entry point before the launch
// one.
void installPresenter() {
  static std::once_flag once;
  std::call_once(once, [] {
    SdkUiPresenter::install();
    registerSdkLayoutClasses();
  });
}

std::optional<platform::Value> moneyValue(const std::optional<KeltarSDK::Money>& money) {
  if (!money) return std::nullopt;
  return std::visit([](const auto& amount) { return platform::Value(amount); }, *money);
}

// {"code": "1", "msg": "购买成功"} as the game gets it.
PayResult payResult(const platform::Value& result) {
  PayResult out;
  if (auto code = platform::textValue(platform::member(result, "code"))) out.code = platform::intValueOfText(*code);
  out.message = platform::textValue(platform::member(result, "msg")).value_or("");
  return out;
}

// The game's purchase callback. The store answers on its own thread; by default the purchase is
// ended on the main loop, where the game then hears it with the SDK idle again.
VQPayUntil::Completion deliverPayResult(KeltarSDK::PayCompletion completion) {
  return [completion = std::move(completion)](const platform::Value& result) {
    if (completion) completion(payResult(result));
  };
}

VQPayUntil::ResultDelivery payResultDelivery() {
  return SDKSetUp::callbacksOnMainLoop() ? VQPayUntil::ResultDelivery::onMainLoop
                                         : VQPayUntil::ResultDelivery::whereTheStoreAnswers;
}

}  // namespace

bool KeltarSDK::setUp(const SDKOptions& options, std::string* error) { return SDKSetUp::apply(options, error); }

void KeltarSDK::didFinishLaunching() {
  installPresenter();
  platform::HttpSession::shared().setCache(
      std::make_shared<platform::ResponseCache>(kCacheMemoryBytes, kCacheDiskBytes, kCacheDirectory));
  VQPayUntil::sharedInstance().doloadLocalIapOrder();
  platform::preloadBundle(getBundlePath());
}

void KeltarSDK::loadLoginViewResultSuccess(LoginSuccess success, LoginFailure failed) {
  installPresenter();
  auto onSuccess = [success](const Text& loginTime, const Text& userName, const Text& sign, const Text& rzStatus) {
    if (success) success(loginTime.value_or(""), userName.value_or(""), sign.value_or(""), rzStatus.value_or(""));
  };
  // The code arrives as text: its leading decimal integer, 0 when it has none.
  auto onFailure = [failed](const Text& message, const Text& code) {
    if (failed) failed(code ? platform::intValueOfText(*code) : 0, message.value_or(""));
  };
  VQLoginVC::loadAlterLoginVCResultSuccess(onSuccess, onFailure);
}

void KeltarSDK::loadToPayVCWithroleid(const Text& roleid, const std::optional<Money>& money, const Text& productId,
                                      const Text& serverid, const Text& productName, const Text& productDesc,
                                      const Text& attach, PayCompletion completion) {
  installPresenter();
  VQPayUntil::sharedInstance().addPayViewWithRoleId(roleid, moneyValue(money), productId, serverid, productName,
                                                    productDesc, attach, deliverPayResult(std::move(completion)),
                                                    payResultDelivery());
}

void KeltarSDK::SetUserInfoDataWithRoleId(const Text& roleId, const Text& roleName, const Text& roleLevel,
                                          const Text& zoneId, const Text& zoneName, const Text& attach,
                                          RoleResult block) {
  installPresenter();
  auto answer = [block](RoleReport result) {
    if (block) block(static_cast<std::int64_t>(result));
  };
  if (missing(roleId) || missing(roleName) || missing(roleLevel) || missing(zoneId) || missing(zoneName)) {
    answer(RoleReport::fieldMissing);
    return;
  }
  platform::Value role = platform::Value::object();
  role["roleId"] = *roleId;
  role["roleName"] = *roleName;
  role["roleLevel"] = *roleLevel;
  role["zoneId"] = *zoneId;
  role["zoneName"] = *zoneName;
  role["ext"] = attach.value_or("");
  SetRoleInfoWithInfoDic(
      role, [answer] { answer(RoleReport::stored); }, [answer](const CallText&) { answer(RoleReport::refused); });
}

void KeltarSDK::LoginOut() {
  installPresenter();
  HBXHelperBtn::hide();
  HBXHelperBtn::shared()->stopTimer();
  LonginOutSendToService();
  ShareVale::sharedInstance().setLoginStyle(LoginStyle::loggedOut);
}

}  // namespace keltar
