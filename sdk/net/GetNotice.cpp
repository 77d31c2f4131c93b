#include "sdk/net/GetNotice.h"

#include "sdk/protocol/WireKeys.h"

namespace keltar {

std::shared_ptr<GetNotice> GetNotice::responseWithDic(const platform::Value& dic) {
  using K = wire::NoticeReply;
  auto result = std::make_shared<GetNotice>();
  // A missing "data" reads as an empty dictionary.
  static const platform::Value empty = platform::Value::object();
  const platform::Value* found = platform::member(dic, K::data);
  const platform::Value& data = found ? *found : empty;
  result->setContent(textField(data, K::content));
  result->setStatus(textField(data, K::noticeStatus).value_or("0"));
  result->setNoticeId(textField(data, K::noticeId));
  result->setCode(textField(dic, K::status));
  result->setMesage(textField(dic, K::message));
  return result;
}

}  // namespace keltar
