#pragma once
// The reply of the notice request; its status and body sit under "data".
#include <memory>
#include <optional>
#include <string>

#include "sdk/net/VQBaseResponse.h"

namespace keltar {

class GetNotice : public VQBaseResponse {
 public:
  // "data" -> "content" content, "data" -> "status" status (its text form, "0" when absent),
  // "data" -> "id" noticeId, "code" code, "msg" mesage.
  static std::shared_ptr<GetNotice> responseWithDic(const platform::Value& dic);

  const std::optional<std::string>& content() const { return content_; }
  void setContent(std::optional<std::string> v) { content_ = std::move(v); }
  const std::optional<std::string>& status() const { return status_; }
  void setStatus(std::optional<std::string> v) { status_ = std::move(v); }
  const std::optional<std::string>& noticeId() const { return noticeId_; }
  void setNoticeId(std::optional<std::string> v) { noticeId_ = std::move(v); }

 private:
  std::optional<std::string> content_;
  std::optional<std::string> status_;
  std::optional<std::string> noticeId_;
};

}  // namespace keltar
