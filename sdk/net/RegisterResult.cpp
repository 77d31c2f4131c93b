/*
 * Builds a registration reply from four entries. The message is read from "d", since "b" and "c"
 * hold the account's name and password.
 */
#include "sdk/net/RegisterResult.h"

namespace keltar {

std::shared_ptr<RegisterResult> RegisterResult::responseWithDic(const platform::Value& dic) {
  auto result = std::make_shared<RegisterResult>();
  result->setUserName(textField(dic, "b"));
  result->setUserPwd(textField(dic, "c"));
  result->setCode(textField(dic, "z"));
  result->setMesage(textField(dic, "d"));
  return result;
}

}  // namespace keltar
