#pragma once
// A reply carrying a message and a URL.
#include <memory>
#include <optional>
#include <string>

#include "sdk/net/VQBaseResponse.h"

namespace keltar {

class NotifyServer : public VQBaseResponse {
 public:
  // "b" messge, "c" url, "z" code.
  static std::shared_ptr<NotifyServer> responseWithDic(const platform::Value& dic);

  const std::optional<std::string>& messge() const { return messge_; }
  void setMessge(std::optional<std::string> v) { messge_ = std::move(v); }
  const std::optional<std::string>& url() const { return url_; }
  void setUrl(std::optional<std::string> v) { url_ = std::move(v); }

 private:
  std::optional<std::string> messge_;
  std::optional<std::string> url_;
};

}  // namespace keltar
