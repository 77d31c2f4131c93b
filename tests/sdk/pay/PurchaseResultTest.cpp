#include "sdk/pay/PurchaseResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keltar {
namespace purchase_result_test {

// The codes and messages a game receives, as documented.
TEST(PurchaseResult, EachResultHasItsCodeAndMessage) {
  struct Case {
    PurchaseResult result;
    std::string code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {PurchaseResult::succeeded, "1", "购买成功"},
      {PurchaseResult::verified, "0", "订单校验成功"},
      {PurchaseResult::failed, "-1", "购买失败"},
      {PurchaseResult::cancelled, "-2", "用户取消购买"},
      {PurchaseResult::verificationFailed, "-3", "订单校验失败"},
      {PurchaseResult::paymentsNotAllowed, "-4", "不允许程序内付费"},
      {PurchaseResult::unknownProduct, "-5", "没有该商品id"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codeText(c.result), c.code);
    EXPECT_EQ(messageOf(c.result), c.message) << c.code;
  }
}

}  // namespace purchase_result_test
}  // namespace keltar
