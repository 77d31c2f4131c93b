/*
 * Reads the real-name state from the same three keys as LoginResult, but takes the message from
 * "b" instead of "x".
 */
#include "sdk/net/rzResult.h"

namespace keltar {

std::shared_ptr<rzResult> rzResult::responseWithDic(const platform::Value& dic) {
  auto result = std::make_shared<rzResult>();
  result->setIsMustRZ(boolField(dic, "frz"));
  result->setRzStatus(textField(dic, "nrz"));
  result->setLmitTime(textField(dic, "lmit"));
  result->setCode(textField(dic, "z"));
  result->setMesage(textField(dic, "b"));
  return result;
}

}  // namespace keltar
