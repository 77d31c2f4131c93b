/*
 * Turns a purchase result into its fixed message and into the decimal text of its enum value:
 * cancelled gives "用户取消购买" and "-2".
 */
#include "sdk/pay/PurchaseResult.h"

namespace keltar {

const char* messageOf(PurchaseResult result) {
  switch (result) {
    case PurchaseResult::succeeded: return "购买成功";
    case PurchaseResult::verified: return "订单校验成功";
    case PurchaseResult::failed: return "购买失败";
    case PurchaseResult::cancelled: return "用户取消购买";
    case PurchaseResult::verificationFailed: return "订单校验失败";
    case PurchaseResult::paymentsNotAllowed: return "不允许程序内付费";
    case PurchaseResult::unknownProduct: return "没有该商品id";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

std::string codeText(PurchaseResult result) { return std::to_string(static_cast<int>(result)); }

}  // namespace keltar
