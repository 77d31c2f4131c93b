/*
 * Builds a notice reply from a parsed dictionary: the notice's own fields come from the nested
 * "data" member, the result code and message from the top level.
 */
#include "sdk/net/GetNotice.h"

namespace keltar {

std::shared_ptr<GetNotice> GetNotice::responseWithDic(const platform::Value& dic) {
  auto result = std::make_shared<GetNotice>();
  // A missing "data" reads as an empty dictionary.
  static const platform::Value empty = platform::Value::object();
  const platform::Value* found = platform::member(dic, "data");
  // A reference avoids copying the nested dictionary.
  const platform::Value& data = found ? *found : empty;
  result->setContent(textField(data, "content"));
  result->setStatus(textField(data, "status").value_or("0"));
  result->setNoticeId(textField(data, "id"));
  result->setCode(textField(dic, "code"));
  result->setMesage(textField(dic, "msg"));
  return result;
}

}  // namespace keltar
