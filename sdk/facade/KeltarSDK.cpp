#include "sdk/facade/KeltarSDK.h"

#include <memory>
#include <mutex>

#include "platform/net/HttpSession.h"
#include "platform/net/ResponseCache.h"
#include "sdk/assistant/HBXHelperBtn.h"
#include "sdk/core/ShareVale.h"
#include "sdk/facade/VQLoginVC.h"
#include "sdk/net/AccountCalls.h"
#include "sdk/pay/VQPayUntil.h"
#include "sdk/ui/SdkUiPresenter.h"

namespace keltar {

namespace {

constexpr std::size_t kCacheMemoryBytes = 4194304;
constexpr std::size_t kCacheDiskBytes = 33554432;
constexpr const char* kCacheDirectory = "nsurlcache";

bool missing(const KeltarSDK::Text& text) { return !text || text->empty(); }

// The lower folders show their texts through the view toolkit from the first entry point on,
// also for a game that calls another entry point before the launch one.
void installPresenter() {
  static std::once_flag once;
  std::call_once(once, [] { SdkUiPresenter::install(); });
}

}  // namespace

void KeltarSDK::didFinishLaunching() {
  installPresenter();
  platform::HttpSession::shared().setCache(
      std::make_shared<platform::ResponseCache>(kCacheMemoryBytes, kCacheDiskBytes, kCacheDirectory));
  VQPayUntil::sharedInstance().doloadLocalIapOrder();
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

void KeltarSDK::loadToPayVCWithroleid(const Text& roleid, const std::optional<platform::Value>& money,
                                      const Text& productId, const Text& serverid, const Text& productName,
                                      const Text& productDesc, const Text& attach, PayCompletion completion) {
  installPresenter();
  VQPayUntil::sharedInstance().addPayViewWithRoleId(roleid, money, productId, serverid, productName, productDesc,
                                                    attach, std::move(completion));
}

void KeltarSDK::SetUserInfoDataWithRoleId(const Text& roleId, const Text& roleName, const Text& roleLevel,
                                          const Text& zoneId, const Text& zoneName, const Text& attach,
                                          RoleResult block) {
  installPresenter();
  auto answer = [block](std::int64_t result) {
    if (block) block(result);
  };
  if (missing(roleId) || missing(roleName) || missing(roleLevel) || missing(zoneId) || missing(zoneName)) {
    answer(2);
    return;
  }
  platform::Value role = platform::Value::object();
  role["roleId"] = *roleId;
  role["roleName"] = *roleName;
  role["roleLevel"] = *roleLevel;
  role["zoneId"] = *zoneId;
  role["zoneName"] = *zoneName;
  role["ext"] = attach.value_or("");
  SetRoleInfoWithInfoDic(role, [answer] { answer(1); }, [answer](const CallText&) { answer(0); });
}

void KeltarSDK::LoginOut() {
  installPresenter();
  HBXHelperBtn::hide();
  HBXHelperBtn::shared()->stopTimer();
  LonginOutSendToService();
  ShareVale::sharedInstance().setLoginStyle(2);
}

}  // namespace keltar
