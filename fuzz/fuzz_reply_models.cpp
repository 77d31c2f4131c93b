// Every reply model built from arbitrary decoded replies: must never crash, whatever the JSON
// types. The input is parsed as JSON; bytes that are not JSON are tried as a bare text. Each reply
// is also tried one level down under "data", where the notice reads its fields.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "sdk/net/GetNotice.h"
#include "sdk/net/LoginOutResponse.h"
#include "sdk/net/LoginResult.h"
#include "sdk/net/NotifyServer.h"
#include "sdk/net/RegisterResult.h"
#include "sdk/net/VQBaseResponse.h"
#include "sdk/net/rzResult.h"

namespace {

std::size_t sink = 0;

void touch(const std::optional<std::string>& text) { sink += text ? text->size() + 1 : 0; }

void buildEveryModel(const platform::Value& reply) {
  keltar::VQBaseResponse::responseWithDic(reply);
  auto login = keltar::LoginResult::responseWithDic(reply);
  touch(login->userName());
  touch(login->urserPwd());
  touch(login->sinceTime());
  touch(login->rz());
  touch(login->lmitTime());
  sink += login->isMustRZ();
  auto reg = keltar::RegisterResult::responseWithDic(reply);
  touch(reg->userName());
  touch(reg->mesage());
  auto rz = keltar::rzResult::responseWithDic(reply);
  touch(rz->rzStatus());
  sink += rz->isMustRZ();
  auto notice = keltar::GetNotice::responseWithDic(reply);
  touch(notice->content());
  touch(notice->status());
  touch(notice->noticeId());
  touch(keltar::LoginOut::responseWithDic(reply)->mesage());
  touch(keltar::NotifyServer::responseWithDic(reply)->url());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<platform::Value> reply = platform::parseJson(bytes);
  if (!reply) reply = platform::Value(std::string(bytes));
  buildEveryModel(*reply);
  platform::Value nested = platform::Value::object();
  nested["data"] = *reply;
  buildEveryModel(nested);
  return 0;
}
