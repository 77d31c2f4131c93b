#pragma once
// The result of a purchase, with its fixed message. The game receives it as the "code" text of
// the result dictionary (codeText).
#include <string>

namespace keltar {

enum class PurchaseResult : int {
  succeeded = 1,             // "购买成功": the server accepted the receipt
  verified = 0,              // "订单校验成功": not raised
  failed = -1,               // "购买失败": the payment or the product request failed
  cancelled = -2,            // "用户取消购买": the player cancelled the payment sheet
  verificationFailed = -3,   // "订单校验失败": no receipt, refused, or no answer
  paymentsNotAllowed = -4,   // "不允许程序内付费"
  unknownProduct = -5,       // "没有该商品id"
};

const char* messageOf(PurchaseResult result);
// "1", "0", "-1" ... "-5".
std::string codeText(PurchaseResult result);

}  // namespace keltar
