/*
 * Carries a purchase through a chain of callbacks: the entry checks its input and sets the busy
 * flag, the order is posted, an accepted order goes to the store manager, and the manager's
 * handler ends the purchase. Completion, product id and order number travel as bound arguments,
 * while the members hold the busy flag, the HUD and the chosen delivery. The launch recovery
 * stands apart: it posts a filed receipt directly and touches none of that state.
 */
#include "sdk/pay/VQPayUntil.h"

#include <utility>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Base64.h"
#include "platform/ui/Application.h"
#include "platform/ui/BindWeak.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SystemToast.h"
#include "platform/ui/Window.h"
#include "sdk/core/ShareVale.h"
#include "sdk/core/StringUtilities.h"
#include "sdk/net/HBXNetSignTool.h"
#include "sdk/net/RequestFields.h"
#include "sdk/pay/VQIAPManager.h"
#include "sdk/protocol/EndpointTable.h"
#include "sdk/protocol/ServerStatus.h"
#include "sdk/protocol/WireKeys.h"

namespace keltar {

using platform::Value;

namespace {

Value result(const std::string& message, PurchaseResult code) { return {{"msg", message}, {"code", codeText(code)}}; }

std::optional<Value> valueOf(const VQPayUntil::Text& text) {
  if (!text) return std::nullopt;
  return Value(*text);
}

// The money as "%@" writes it: empty when absent or null.
std::string moneyText(const std::optional<Value>& money) {
  if (!money || money->is_null()) return {};
  return platform::textValue(*money).value_or("");
}

// The caller's and the session's optional texts go through setObjectForField, since each may be
// absent. `money` stays the Value the game gave, so a number is sent as a number.
Value orderRequest(const Value& money, const VQPayUntil::Text& roleId, const VQPayUntil::Text& serverId,
                   const std::string& orderId, const VQPayUntil::Text& productName,
                   const VQPayUntil::Text& productDesc, const VQPayUntil::Text& attach) {
  using K = wire::PayOrderRequest;
  ShareVale& session = ShareVale::sharedInstance();
  Value params = Value::object();
  params[std::string(K::kind)] = "iap";
  params[std::string(K::money)] = money;
  setObjectForField(params, valueOf(session.userName()), K::userName);
  setObjectForField(params, valueOf(roleId), K::roleId);
  setObjectForField(params, valueOf(serverId), K::serverId);
  setObjectForField(params, valueOf(session.gameID()), K::game);
  params[std::string(K::os)] = "ios";
  params[std::string(K::orderId)] = orderId;
  setObjectForField(params, valueOf(session.idfaStr()), K::device);
  setObjectForField(params, valueOf(session.appID()), K::app);
  setObjectForField(params, valueOf(session.chanelid()), K::channel);
  setObjectForField(params, valueOf(productName), K::productName);
  setObjectForField(params, valueOf(productDesc), K::productDesc);
  setObjectForField(params, valueOf(attach), K::attach);
  return params;
}

}  // namespace

VQPayUntil& VQPayUntil::sharedInstance() { return platform::processSingleton<VQPayUntil>(); }

void VQPayUntil::addPayViewWithRoleId(const Text& roleId, const std::optional<Value>& money, const Text& productId,
                                      const Text& serverId, const Text& productName, const Text& productDesc,
                                      const Text& attach, Completion completion, ResultDelivery delivery) {
  // This check and the later store(true) are two separate steps; they hold together because
  // purchases are entered on the main thread only.
  if (_isPaying.load()) return;
  platform::SystemToast& toast = platform::SystemToast::shared();
  if (!productId || productId->empty()) {
    toast.show("商品id为空");
    return;
  }
  if (!isNumber(moneyText(money))) {
    toast.show("金额异常");
    return;
  }
  const Text userName = ShareVale::sharedInstance().userName();
  // The busy flag is not set yet, so there is nothing to clear, and the completion may call this
  // method again.
  if (!userName || userName->empty()) {
    if (completion) completion(result("请先登录", PurchaseResult::failed));
    toast.show("请先登录");
    return;
  }
  // From here on the purchase must reach purchaseEnded or endOnMain, which clear the flag; a path
  // that missed both would drop every later purchase.
  _isPaying.store(true);
  // Written only after the busy check, so a dropped request cannot change how the running purchase
  // is delivered.
  delivery_ = delivery;
  showHUD();
  // The number is made here, not by the server: the same one goes into the order request, to the
  // store manager and into the receipt's verification.
  const std::string orderId = getOrderNumber();
  postOrder(orderRequest(*money, roleId, serverId, orderId, productName, productDesc, attach), std::move(completion),
            productId, orderId);
}

void VQPayUntil::postOrder(const Value& params, Completion completion, const Text& productId,
                           const std::string& orderId) {
  HBXNetSignTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::payOrder), params,
      platform::bindWeak(this, &VQPayUntil::orderAnswered, completion, productId, orderId),
      platform::bindWeak(this, &VQPayUntil::endWithFailure, completion, std::string("服务器错误")));
}

void VQPayUntil::orderAnswered(const Completion& completion, const Text& productId, const std::string& orderId,
                               const std::optional<Value>& reply) {
  using R = wire::PayReply;
  if (reply && serverStatus(platform::member(*reply, R::status)) == ServerStatus::success) {
    doIapPayWithOrderId(orderId, productId, completion);
    return;
  }
  // No reply gives the fixed server error; a reply whose message has no text form gives an empty
  // "msg". Both carry code "-1".
  const std::optional<std::string> message =
      reply ? platform::textValue(platform::member(*reply, R::message)) : std::optional<std::string>("服务器错误");
  endWithFailure(completion, message.value_or(""));
}

// Main thread (the transport's callbacks): the completion already sees the SDK idle.
void VQPayUntil::endWithFailure(const Completion& completion, const std::string& message) {
  // hud_ goes in by reference, and the completion may start a purchase that overwrites it;
  // endOnMain reads it before that call.
  endOnMain(completion, hud_, result(message, PurchaseResult::failed));
}

void VQPayUntil::doIapPayWithOrderId(const std::string& orderId, const Text& productId, Completion completion) {
  VQIAPManager& manager = VQIAPManager::shareIAPManager();
  // Must precede the start, because the manager ties this number to the payment's transaction.
  // `productId` must be present: for an absent one the manager returns without calling the
  // handler, and the busy flag would stay set.
  manager.setOrderId(orderId);
  // This purchase's HUD: a purchase started once the flag is clear shows its own.
  std::weak_ptr<platform::ProgressHUD> hud = hud_;
  manager.startPurchaseWithID(productId,
                              platform::bindWeak(this, &VQPayUntil::purchaseEnded, completion, hud, delivery_));
}

void VQPayUntil::purchaseEnded(const Completion& completion, const std::weak_ptr<platform::ProgressHUD>& hud,
                               ResultDelivery delivery, PurchaseResult code, const std::string& message) {
  Value ended{{"code", codeText(code)}, {"msg", message}};
  if (delivery == ResultDelivery::onMainLoop) {
    // The manager can answer on the main thread, even before startPurchaseWithID returns: when
    // payments are not allowed it calls the handler at once.
    if (platform::RunLoop::main().isMainThread()) {
      endOnMain(completion, hud, ended);
      return;
    }
    platform::RunLoop::main().post(
        platform::bindWeak(this, &VQPayUntil::endOnMain, completion, hud, std::move(ended)));
    return;
  }
  if (completion) completion(ended);
  _isPaying.store(false);
  platform::RunLoop::main().post([hud] { hideHUD(hud); });
}

void VQPayUntil::endOnMain(const Completion& completion, const std::weak_ptr<platform::ProgressHUD>& hud,
                           const Value& result) {
  // A completion that starts a purchase needs the flag clear, and the old HUD must be hidden
  // before the new one replaces it.
  _isPaying.store(false);
  hideHUD(hud);
  if (completion) completion(result);
}

// A reply that does not decode is no judgement of the server: the entry stays, as after a
// transport failure, and is tried again at the next launch.
void VQPayUntil::doloadLocalIapOrder() {
  // Observing the store from launch on makes it deliver now what an earlier run left unfinished
  // (a purchase paid but never verified), not at the player's next purchase, which may not come.
  VQIAPManager::shareIAPManager();
  const std::optional<Value> list = ShareVale::sharedInstance().getIapOrderList();
  if (!list || list->empty()) return;
  // Only the first entry is retried in a launch; the others wait for a later one.
  const Value& newest = (*list)[0];
  const std::optional<std::string> orderId = platform::textValue(platform::member(newest, "iapOrderId"));
  const Value* receipt = platform::member(newest, "iapData");
  const std::optional<std::string> money = platform::textValue(platform::member(newest, "iapMoney"));
  // get_binary needs a binary value, and the request needs all three fields; an entry lacking one
  // is neither posted nor removed.
  if (!receipt || !receipt->is_binary() || !orderId || orderId->empty() || !money || money->empty()) return;
  const std::string bytes(receipt->get_binary().begin(), receipt->get_binary().end());
  using K = wire::PayResultRequest;
  Value params = Value::object();
  params[std::string(K::orderId)] = *orderId;
  params[std::string(K::receipt)] = platform::Base64::encode(bytes, platform::Base64::Lines::unbroken);
  params[std::string(K::money)] = *money;
  HBXNetSignTool::sharedTool().PostWithURLString(
      std::string(EndpointTable::payResult), params,
      [orderId](std::optional<Value> reply) {
        // The status is not read, so a refusal removes the entry too; the manager's first posting
        // removes it only on success.
        if (reply) ShareVale::sharedInstance().delIapOrderId(orderId);
      },
      [](const platform::HttpError&) {});
}

void VQPayUntil::showHUD() {
  std::shared_ptr<platform::Window> window = platform::Application::shared().keyWindow();
  hud_ = platform::ProgressHUD::showHUDAddedTo(window, true);
}

void VQPayUntil::hideHUD(const std::weak_ptr<platform::ProgressHUD>& hud) {
  // A HUD that no longer exists is skipped.
  if (std::shared_ptr<platform::ProgressHUD> shown = hud.lock()) shown->hide(true);
}

}  // namespace keltar
