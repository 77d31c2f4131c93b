/*
 * Takes orders and credits them against store receipts. order checks the amount, game, account and
 * product, then stores a row in state "created"; verify finds that row, checks the receipt against
 * it and moves it to "credited" together with a row in credits. Amounts are stored as the texts
 * received and compared as whole cents through moneyCents. Once an order is found, each outcome of
 * verify leaves a row in receipts, refusals included.
 */
#include "server/PaymentService.h"

#include "platform/foundation/Base64.h"

#include "platform/store/StoreReceipt.h"
#include "server/Account.h"
#include "server/Game.h"
#include "server/Params.h"

namespace keltar::devserver {

using platform::Value;

namespace {

Value paymentAnswer(int status, const std::string& message) { return {{"z", status}, {"b", message}}; }

// Counted in bytes, as std::string::size gives them.
constexpr std::size_t kMaxOrderId = 64;


// The product id of the game's product at `cents`, preferring the one named `name`; empty when
// several share the price and none has the name; nothing when no product has the price.
std::optional<std::string> productAtPrice(Database& db, std::int64_t game, std::int64_t cents,
                                          const std::string& name) {
  std::vector<std::string> matches;
  Query q(db, "SELECT product_id, name, money FROM products WHERE game = ? ORDER BY id", {game});
  while (q.next()) {
    // An unreadable price in the table gives no cents, which differs from any amount, so that
    // product is skipped.
    if (moneyCents(q.text(2)) != cents) continue;
    if (q.text(1) == name) return q.text(0);
    matches.push_back(q.text(0));
  }
  if (matches.empty()) return std::nullopt;
  // An empty id means the price is ambiguous, which differs from no match at all. order stores it
  // as it is, and verify then goes by price instead of product id.
  return matches.size() == 1 ? matches.front() : std::string();
}

// One row of orders as verify needs it. The transaction id is empty until the order is credited.
struct Order {
  std::string orderId;
  std::int64_t accountId = 0;
  std::int64_t game = 0;
  std::string money;
  std::string productId;
  std::string state;
  std::optional<std::string> transactionId;
};

std::optional<Order> findOrder(Database& db, const std::string& orderId) {
  Query q(db,
          "SELECT order_id, account_id, game, money, product_id, state, transaction_id FROM orders "
          "WHERE order_id = ?",
          {orderId});
  if (!q.next()) return std::nullopt;
  // The indexes follow the column order of the SELECT above; change both together.
  return Order{q.text(0), q.integer(1), q.integer(2), q.text(3), q.text(4), q.text(5), q.optionalText(6)};
}

// Compares cents, not texts, so "6" and "6.00" are the same price. A product that is not in the
// game's list does not match.
bool productHasPrice(Database& db, std::int64_t game, const std::string& productId,
                     const std::string& money) {
  Query q(db, "SELECT money FROM products WHERE game = ? AND product_id = ?", {game, productId});
  if (!q.next()) return false;
  std::optional<std::int64_t> price = moneyCents(q.text(0));
  // Two unreadable amounts would compare equal as empty optionals, hence the test of price first.
  return price && price == moneyCents(money);
}

// The UNIQUE transaction_id column allows one such order at most.
std::optional<std::string> orderOfTransaction(Database& db, const std::string& transactionId) {
  Query q(db, "SELECT order_id FROM orders WHERE transaction_id = ?", {transactionId});
  if (!q.next()) return std::nullopt;
  return q.text(0);
}

}  // namespace

// Splits at the first dot and works on digits alone, so no floating-point rounding enters. "6.5"
// gives 6 * 100 + 5 * 10 + 0 = 650 and "12.3400" gives 1234; "6.", ".5" and "6.005" give nothing.
std::optional<std::int64_t> moneyCents(std::string_view text) {
  std::size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // Nine digits before the dot keep the result below 10^11 cents, far from overflowing 64 bits.
  if (whole.empty() || whole.size() > 9 || (dot != std::string_view::npos && fraction.empty())) {
    return std::nullopt;
  }
  std::int64_t cents = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  for (std::size_t i = 0; i < fraction.size(); ++i) {
    char c = fraction[i];
    // From the third digit on only zeros pass, so an amount is never silently rounded. A second
    // dot is refused here too, as it is not a digit.
    if (c < '0' || c > '9' || (i >= 2 && c != '0')) return std::nullopt;
  }
  std::int64_t tenths = fraction.size() > 0 ? fraction[0] - '0' : 0;
  std::int64_t hundredths = fraction.size() > 1 ? fraction[1] - '0' : 0;
  cents = cents * 100 + tenths * 10 + hundredths;
  // Refuses zero, such as "0.00"; a minus sign has already failed the digit test.
  if (cents <= 0) return std::nullopt;
  return cents;
}

Value PaymentService::order(const Value& params) {
  if (param(params, "z") != "iap") return paymentAnswer(0, "不支持的支付方式");
  std::string orderId = param(params, "x");
  if (orderId.empty() || orderId.size() > kMaxOrderId) return paymentAnswer(0, "订单号无效");
  std::string money = param(params, "b");
  std::optional<std::int64_t> cents = moneyCents(money);
  if (!cents) return paymentAnswer(0, "金额异常");
  return context_.withDb([&](Database& db) {
    std::int64_t now = context_.now();
    std::optional<Game> game = Game::find(db, param(params, "f"), param(params, "j"));
    if (!game) return paymentAnswer(0, "游戏不存在");
    std::optional<Account> account = Account::findSignedIn(db, param(params, "c"), now);
    if (!account) return paymentAnswer(0, "请先登录");
    std::optional<std::string> product = productAtPrice(db, game->row, *cents, param(params, "l"));
    if (!product) return paymentAnswer(0, "没有该金额的商品");
    // Gives a repeated order id its own answer; order_id is also the primary key, so a second row
    // could not be stored anyway.
    if (findOrder(db, orderId)) return paymentAnswer(0, "订单号重复");
    // state is not listed and takes its default, "created", the one state from which verify
    // credits an order.
    db.run("INSERT INTO orders (order_id, account_id, username, game, app_id, kind, money, role_id, "
           "server_id, os, device, channel, product_id, product_name, product_desc, attach, "
           "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {orderId, account->id, account->username, game->row, game->appId, param(params, "z"),
            money, param(params, "d"), param(params, "e"), param(params, "os"), param(params, "h"),
            param(params, "k"), *product, param(params, "l"), param(params, "y"),
            param(params, "n"), now});
    return paymentAnswer(1, "下单成功");
  });
}

Value PaymentService::verify(const Value& params) {
  std::string orderId = param(params, "orderid");
  std::string storeMoney = param(params, "iapMoney");
  std::optional<std::string> receiptBytes = platform::Base64::decode(param(params, "apple_receipt"));
  return context_.withDb([&](Database& db) {
    std::int64_t now = context_.now();
    std::optional<Order> order = findOrder(db, orderId);
    // An unknown order is answered without a row in receipts.
    if (!order) return paymentAnswer(0, "订单不存在");
    std::optional<platform::StoreReceipt> receipt;
    // Text that is not Base64 leaves the receipt empty, so it ends in the same refusal as a bad
    // signature.
    if (receiptBytes) receipt = platform::StoreReceipt::verify(*receiptBytes, context_.settings().storeKey);
    // Without a verified receipt an empty one takes its place, so record can still write its row.
    platform::StoreReceipt seen = receipt.value_or(platform::StoreReceipt{});
    auto record = [&](const std::string& outcome) {
      db.run("INSERT INTO receipts (order_id, transaction_id, product_id, bundle_id, purchase_time, "
             "store_money, received_at, outcome) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {orderId, seen.transactionId, seen.productId, seen.bundleId, seen.purchaseTime,
              storeMoney, now, outcome});
    };
    auto refuse = [&](const std::string& outcome, const std::string& message) {
      record("refused: " + outcome);
      return paymentAnswer(0, message);
    };
    if (!receipt) return refuse("not signed by the store", "收据校验失败");
    std::optional<Game> game = Game::findByRow(db, order->game);
    // A game with an empty bundle id accepts receipts of any bundle.
    if (!game || (!game->bundleId.empty() && seen.bundleId != game->bundleId)) {
      return refuse("other bundle", "收据与应用不符");
    }
    // An order that names its product was made at that product's price then: a price changed
    // since must not refuse a purchase already paid. Only an order without one goes by the price
    // list as it is now.
    const bool orderedProduct = order->productId.empty()
                                    ? productHasPrice(db, order->game, seen.productId, order->money)
                                    : seen.productId == order->productId;
    if (!orderedProduct) return refuse("other product", "收据商品与订单不符");
    // This must come before the search for the transaction's order: a repeated request would find
    // its own order there and be refused instead of answered with success.
    if (order->state == "credited") {
      if (order->transactionId != seen.transactionId) {
        return refuse("order credited with another transaction", "订单已完成");
      }
      record("repeat");
      return paymentAnswer(1, "订单已完成");
    }
    if (std::optional<std::string> other = orderOfTransaction(db, seen.transactionId)) {
      return refuse("transaction used by order " + *other, "收据已被使用");
    }
    // The order's new state, the credit and the receipt row are committed together, so no order is
    // marked credited without its credit. The primary key of credits also rules out a second
    // credit for the same order.
    Transaction transaction(db);
    db.run("UPDATE orders SET state = 'credited', transaction_id = ?, store_money = ?, credited_at = ? "
           "WHERE order_id = ? AND state = 'created'",
           {seen.transactionId, storeMoney, now, orderId});
    db.run("INSERT INTO credits (order_id, account_id, product_id, money, credited_at) "
           "VALUES (?, ?, ?, ?, ?)",
           {orderId, order->accountId, seen.productId, order->money, now});
    record("credited");
    transaction.commit();
    return paymentAnswer(1, "支付成功");
  });
}

}  // namespace keltar::devserver
