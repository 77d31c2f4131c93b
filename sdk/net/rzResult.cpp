#include "sdk/net/rzResult.h"

#include "sdk/protocol/WireKeys.h"

namespace keltar {

std::shared_ptr<rzResult> rzResult::responseWithDic(const platform::Value& dic) {
  using K = wire::RealNameReply;
  auto result = std::make_shared<rzResult>();
  result->setIsMustRZ(boolField(dic, K::mustRealName));
  result->setRzStatus(textField(dic, K::realNameStatus));
  result->setLmitTime(textField(dic, K::limitTime));
  result->setCode(textField(dic, K::status));
  result->setMesage(textField(dic, K::message));
  return result;
}

}  // namespace keltar
