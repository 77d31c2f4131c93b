/*
 * Builds the logout reply from two entries of the decoded dictionary; a missing entry leaves its
 * field absent.
 */
#include "sdk/net/LoginOutResponse.h"

namespace keltar {

std::shared_ptr<LoginOut> LoginOut::responseWithDic(const platform::Value& dic) {
  auto result = std::make_shared<LoginOut>();
  result->setCode(textField(dic, "z"));
  result->setMesage(textField(dic, "b"));
  return result;
}

}  // namespace keltar
